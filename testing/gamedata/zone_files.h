#pragma once

// Writers of a zone's files beside its terrain and objects: the water section
// of the terrain file, map effect bundles, the OPDSUB effect placements and
// the flag list.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "testing/gamedata/byte_writer.h"

namespace qv::testing {

// A water vertex as stored (44 bytes): position, three unused floats, the
// colour (0xAARRGGBB), texture coordinates, two unused floats.
struct WaterVertexSpec {
    Vec3 position{};
    std::uint32_t colour = 0xffffffffu;
    float u = 0;
    float v = 0;
};

// The optional extras of a river or pond: a string and 80 bytes.
struct WaterExtrasSpec {
    std::string name;
    std::string bytes = std::string(80, '\0');
};

// A river as stored: vertices (a grid of four a row), the index count
// (18 x (vertices / 4) - 18 unless set, 0 for none), the texture name and,
// when its section's extras flag is above 0, the extras.
struct RiverSpec {
    std::vector<WaterVertexSpec> vertices;
    std::optional<std::int32_t> indexCount;
    std::string texture;
    WaterExtrasSpec extras;
};

// A pond as stored: the grid's vertices row by row, its width, the texture
// name, a level and the triangle count ((rows x 2 - 2) x (width - 1) unless
// set).
struct PondSpec {
    std::vector<WaterVertexSpec> vertices;
    std::int32_t width = 2;
    std::optional<std::int32_t> triangleCount;
    std::string texture;
    float level = 0;
    WaterExtrasSpec extras;
};

// The water section of a GTD tail. Layout A writes a name and an extras flag
// before the rivers and before the ponds; layout B writes neither. River and
// pond counts are masked when asked.
struct WaterSectionSpec {
    bool layoutA = true;
    std::int32_t lights = 0;
    std::string riverSection = "river";
    std::int32_t riverExtras = 0;
    std::vector<RiverSpec> rivers;
    std::string pondSection = "pond";
    std::int32_t pondExtras = 0;
    std::vector<PondSpec> ponds;
    std::optional<std::uint32_t> riverCount;
    std::optional<std::uint32_t> pondCount;
    bool maskedCounts = false;
    std::string tail;
};

// Masked counts use the process's current format settings.
std::string writeWaterSection(const WaterSectionSpec& spec);

// `rows` x `columns` water vertices, row by row, `spacing` apart on x (rows)
// and z (columns) from `origin`, at its height.
std::vector<WaterVertexSpec> waterGrid(int rows, int columns, Vec3 origin, float spacing);

// One OPDSUB record: an effect bundle's path (empty: no effect, nothing
// else written), the offset, the rotation and the scale.
struct PlacementSpec {
    std::string effect;
    Vec3 offset{};
    Vec4 rotation{0, 0, 0, 1};
    float scale = 1.0f;
};

struct OpdSubSpec {
    std::int32_t reserved = 0;
    std::optional<std::int32_t> recordCount;
    std::vector<PlacementSpec> records;
    std::string tail;
};

std::string writeOpdSub(const OpdSubSpec& spec);

// The one part of a map effect bundle as stored: the common fields, then the
// board data (type 2) or the emitter data (type 1); other types write
// neither. Defaults make a valid board or emitter.
struct MapFxPartSpec {
    std::int32_t type = 2;
    float delay = 0;
    std::array<std::uint8_t, 2> partVersion{7, 2};
    float life = 0;
    std::optional<std::uint8_t> typeAgain;  // the type when unset
    std::array<float, 9> baseMotion{};
    std::uint8_t ground = 0;
    Vec3 origin{};
    std::int32_t frameCount = 1;
    float frameRate = 10;
    std::string textureBase;  // frames are textureBase + "%04d.dxt"
    std::uint32_t srcBlend = 5;
    std::uint32_t dstBlend = 6;
    std::array<float, 2> fade{};
    // Board.
    std::int32_t quadCount = 1;
    float width = 1;
    float height = 1;
    std::uint8_t loop = 1;
    float cameraOffset = 0;
    std::uint8_t faceCamera = 0;
    std::array<float, 4> scaleAnimation{};
    Matrix4 matrix = kIdentityMatrix;
    std::uint8_t rotation = 0;
    // Emitter.
    std::int32_t particleCount = 8;
    float sizeMin = 0.5f;
    float sizeMax = 1.0f;
    float lifeMin = 1.0f;
    float lifeMax = 2.0f;
    Vec3 boxMin{-1, 0, -1};
    Vec3 boxMax{1, 1, 1};
    float interval = 0.5f;
    std::int32_t spawnCount = 2;
    std::int32_t emitterKind = 2;
    Vec3 target{0, 5, 0};
    Vec3 target2{};
    float speed = 1;
    float speed2 = 0;
    float gravity = 0;
    bool colourFlag = false;  // also written when colours are given
    std::vector<std::uint32_t> colours;  // 0xAARRGGBB
    std::uint8_t meshFlag = 0;
    float spin = 0;
    std::array<float, 2> growth{};
};

// A bundle: version, two base values, a byte, 16 (version 2) or 26 (any
// other version) slots, the parts by slot and empty slots elsewhere, a byte,
// the 5 tail bytes of version 3, then `tail`.
struct MapFxBundleSpec {
    std::int32_t version = 3;
    std::array<float, 2> base{};
    std::map<int, MapFxPartSpec> parts;
    std::string tail;
};

std::string writeMapFxBundle(const MapFxBundleSpec& spec);

// One entry of a flag list as stored: an 80-byte name field (the name, then
// zeros; a name of 80 characters fills it), position, rotation, scale, and
// `extra` bytes behind their length.
struct FlagEntrySpec {
    std::string name;
    Vec3 position{};
    Vec4 rotation{0, 0, 0, 1};
    Vec3 scale{1, 1, 1};
    std::string extra;
    std::optional<std::uint32_t> extraLength;
};

struct FlagListSpec {
    std::uint32_t version = 1;
    std::vector<FlagEntrySpec> entries;
    std::optional<std::int32_t> entryCount;
    std::string tail;
};

std::string writeFlagList(const FlagListSpec& spec);

// The ten clan flag anchors "1" to "10" in a row along x, 20 units apart.
std::vector<FlagEntrySpec> clanFlagAnchors(Vec3 first);

}  // namespace qv::testing
