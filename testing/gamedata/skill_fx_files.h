#pragma once

// Writers of the skill effect catalogs: the eight text files of a catalog
// folder ("live/skill-fx/", or "live/world-indicators/" for the indicator
// catalog) from the records the reader fills, and the binary source effect
// meshes they name.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "render/records/skill_fx.h"
#include "testing/fixtures/catalog_files.h"
#include "testing/gamedata/byte_writer.h"
#include "testing/gamedata/objects.h"

namespace qv::testing {

// The content of one catalog folder. Entries are written as given (the
// reader raises params[9] of mesh effect 3100000 by 1.5); the styles and
// atlases files get a line for every entry whose style or atlas is not the
// default. Floats are written with nine significant digits, so they read
// back exactly.
struct SkillFxFiles {
    std::vector<m3::SkillFxEntry> effects;
    std::vector<m3::MeshFxEntry> meshEffects;
    std::vector<m3::SourceParticle> particles;
    std::map<std::int32_t, std::array<float, 4>> boards;
    std::map<std::int32_t, std::array<float, 8>> partMotions;
    std::map<std::int32_t, std::array<float, 2>> groundBoards;
};

inline constexpr const char* kSkillFxFolder = "live/skill-fx/";
inline constexpr const char* kIndicatorFxFolder = "live/world-indicators/";

DataFiles writeSkillFxFiles(const SkillFxFiles& files, const std::string& folder = kSkillFxFolder);

// One part of a source effect mesh as stored.
struct SourceFxPartSpec {
    Vec3 origin{};
    PmeshSpec mesh;
    // Bytes after the mesh inside its stated length.
    std::string meshTail;
    // Written in place of the mesh's byte length when set.
    std::optional<std::uint32_t> storedLength;
    float scalar = 1.0f;
    std::vector<std::string> names;
    std::optional<std::uint32_t> nameCount;
};

struct SourceFxMeshSpec {
    TransformSpec transform;
    std::vector<SourceFxPartSpec> parts;
    std::optional<std::int32_t> partCount;
    std::string tail;  // after the last part
};

std::string writeSourceFxMesh(const SourceFxMeshSpec& spec);

// A part holding the given triangles (three corners each, every corner its
// own vertex), no detail steps.
SourceFxPartSpec sourceFxPart(Vec3 origin, const std::vector<MeshVertexSpec>& corners);

}  // namespace qv::testing
