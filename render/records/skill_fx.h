#pragma once

// The skill effect catalog: effect entries, mesh effects with their source
// meshes, particle systems in full and reduced detail, boards and motions,
// as the readers of "live/skill-fx/" fill them (render/catalogs). Built on
// one loading thread, then shared read-only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "render/records/character.h"

namespace m3 {

inline constexpr std::int32_t kDefaultFxStyle = 199;

// One effect of "catalog.txt".
struct SkillFxEntry {
    std::int32_t id = 0;
    std::array<float, 28> params{};
    bool flag = false;
    std::vector<std::string> textures;
    std::int32_t style = kDefaultFxStyle;
    bool styleFlagA = false;
    bool styleFlagB = false;
    std::int32_t atlasColumns = 1;
    std::int32_t atlasRows = 1;
    std::int32_t atlasFrames = 1;
};

// One effect of "meshes.txt": a source mesh moved by its parameters.
struct MeshFxEntry {
    std::int32_t id = 0;
    std::array<float, 28> params{};
    std::array<float, 22> extraParams{};
    bool flag = false;
    std::string source;  // as written in the catalog
    std::int32_t style = kDefaultFxStyle;
    bool styleFlagA = false;
    bool styleFlagB = false;
    std::array<std::int32_t, 3> values{1, 1, 1};
};

// One particle system of "particles.txt": 39 values, the first five
// integers (the id, then the counts), the rest floats.
struct SourceParticle {
    static constexpr std::size_t kIntegers = 5;
    static constexpr std::size_t kValues = 39;

    std::array<std::int32_t, kIntegers> integers{};
    std::array<float, kValues - kIntegers> reals{};
    std::string source;  // a source mesh, "-" for none
    std::vector<std::uint32_t> colours;

    std::int32_t id() const { return integers[0]; }
    // values[index] for index 0 to 4.
    std::int32_t& integer(std::size_t index) { return integers[index]; }
    std::int32_t integer(std::size_t index) const { return integers[index]; }
    // values[index] for index 5 to 38.
    float& real(std::size_t index) { return reals[index - kIntegers]; }
    float real(std::size_t index) const { return reals[index - kIntegers]; }
};

// One mesh of a source effect file, with its welded form.
struct SourceFxPart {
    std::array<float, 3> origin{};
    std::vector<MeshVertex> triangles;  // three per triangle
    std::vector<MeshVertex> vertices;   // unique vertices
    std::vector<std::uint32_t> indices;  // one per triangle-list vertex
    float scalar = 0.0f;
    std::vector<std::string> names;
    std::uint64_t serial = 0;
};

struct SourceFxMesh {
    AnimatedTransform transform;
    std::vector<SourceFxPart> parts;
    std::array<float, 3> centre{};
};

// Gives the part the next process-wide serial number and welds its triangle
// list: vertices whose position and texture coordinates are bitwise equal
// share one index, the first occurrence kept whole.
void buildSourceFxPartIndex(SourceFxPart& part);

struct SkillFxCatalog {
    // True when the environment variable MOBILEQV_ZUROZE_BASIC_GLOW is
    // exactly "1".
    SkillFxCatalog();

    bool flipWinding = false;  // set before loading: reverses source mesh triangles
    bool basicGlow = false;
    std::map<std::int32_t, std::size_t> glowVariants;  // effect id -> position in effects
    std::map<std::int32_t, SourceParticle> particles;
    std::array<std::map<std::int32_t, SourceParticle>, 2> reducedParticles;  // levels 1 and 2
    std::array<std::map<std::int32_t, SourceParticle>, 2> cappedParticles;
    std::map<std::int32_t, std::array<float, 4>> boards;
    std::map<std::int32_t, std::array<float, 8>> partMotions;
    std::map<std::int32_t, std::array<float, 2>> groundBoards;
    std::vector<MeshFxEntry> meshEffects;
    std::map<std::string, SourceFxMesh> sourceMeshes;  // by path as written
    std::vector<SkillFxEntry> effects;

    // Derived from effects and meshEffects by buildIndices: the positions of
    // each id's entries, in file order.
    std::map<std::int32_t, std::vector<std::size_t>> partsById;
    std::map<std::int32_t, std::vector<std::size_t>> meshesById;

    // Rebuilds the derived maps. Two wide sprites of the spread-wings weapon
    // effects (ids 32052 and 32053) are left out of partsById.
    void buildIndices();
};

// The skill effect catalog part of the weapon effects, and the items that
// carry them.
struct WeaponFxCatalog {
    struct BoundsKey {
        std::int32_t mesh = 0;
        std::int32_t index = 0;
        auto operator<=>(const BoundsKey&) const = default;
    };
    struct Bounds {
        std::array<float, 3> min{};
        std::array<float, 3> max{};
    };
    static constexpr std::size_t kMaxCachedBounds = 4095;

    SkillFxCatalog fx;
    std::map<std::uint32_t, std::int32_t> items;  // item number -> weapon effect number
    // Filled by the effect passes; emptied by the reader and above 4095 entries.
    std::map<BoundsKey, Bounds> boundsCache;
    const void* cachedPasses = nullptr;
};

}  // namespace m3
