#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render/records/character.h"
#include "render/records/gl_name.h"
#include "render/records/gpu_records.h"
#include "render/records/texture_image.h"

namespace m3 {

// The baked ground shadow of a zone.
struct StaticShadowCache {
    std::vector<std::uint8_t> mask;
    std::int32_t size = 0;
    float extent = 0.0f;
    std::uint8_t valid = 0;
    std::int32_t quality = 0;
    float sunHour = 13.0f;
    std::uint32_t algorithmRevision = 0;
    std::uint32_t qualityRevision = 0;
    std::array<std::uint8_t, 32> sourceGraphDigest{};
};

}  // namespace m3

namespace qv::render {

// Position, normal and texture coordinates of one terrain vertex.
using TerrainVertex = MeshVertex;

// The terrain of one zone. A fresh record is all zero or empty, except the
// shadow's sun hour.
struct TerrainData {
    std::int32_t size = 0;  // samples per side
    std::vector<float> heights;
    std::vector<std::uint32_t> tileWords;
    std::vector<TerrainVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::int32_t colorWidth = 0;
    std::int32_t colorHeight = 0;
    std::vector<std::uint8_t> colorPixels;
    SharedBytes colorSource;
    std::vector<TextureImage> detailTextures;
    std::vector<SharedBytes> detailSources;
    std::shared_ptr<const void> detailShared;
    std::vector<TerrainVertex> detailVertices;
    std::int32_t atlasWidth = 0;
    std::int32_t atlasHeight = 0;
    std::vector<std::uint8_t> atlasPixels;
    SharedBytes atlasSource;
    std::int32_t baseWidth = 0;
    std::int32_t baseHeight = 0;
    std::vector<std::uint8_t> basePixels;
    SharedBytes baseSource;
    ::m3::StaticShadowCache shadow;
    std::vector<std::vector<std::uint8_t>> detailBc1;
    std::shared_ptr<const void> grass;  // the grass record the scene upload takes over
    std::vector<std::uint8_t> extra;
    std::uint64_t detailTailOffset = 0;
    std::uint32_t atlasTileCount = 0;
    float minHeight = 0.0f;
    float maxHeight = 0.0f;
};

// One placed object: its transform node and fixed values.
struct PlacedObject {
    ::m3::AnimatedTransform node;
    std::int32_t model = -1;
    std::uint32_t flags = 0;
    float radius = 0.0f;
};

// The placed objects of one OPD file set.
struct OpdObjectSet {
    struct Mesh {
        std::vector<std::uint32_t> indices;
        std::vector<std::int32_t> textures;
        std::int32_t first = 0;
        std::int32_t count = 0;
    };

    std::uint32_t counts[4] = {};
    std::int32_t id = -1;
    std::uint64_t revision = 0;
    std::vector<TextureImage> images;
    std::map<std::string, std::int32_t> textureIndex;
    std::uint64_t bytes = 0;
    std::vector<Mesh> meshes;
    std::vector<std::array<float, 3>> points;
    std::vector<Matrix4> transforms;
    std::vector<PlacedObject> objects;
    std::vector<std::int32_t> collision;
    std::vector<std::int32_t> variants;
    // Kept beside the set by the engine: the records and textures drawn for
    // it, and whether they are uploaded.
    std::vector<std::int32_t> drawRecords;
    GlNames textures;
    std::uint8_t uploaded = 0;

    // Deletes the set's textures in one call, then empties the whole set.
    void releaseAll();
    // Deletes the textures only (names 0, lists cleared).
    void releaseTextures();
};

// The two label page records of the name labels.
struct LabelPages {
    GlName texture;
    std::int32_t size[2] = {};
    std::vector<std::int32_t> labels;

    void release();
};

// The environment of a zone: rivers, ponds, billboards, emitters, textures.
struct EnvironmentData {
    std::vector<std::int32_t> rivers;
    std::vector<std::int32_t> ponds;
    std::vector<std::int32_t> billboards;
    std::vector<std::int32_t> emitters;
    std::vector<TextureImage> textures;
    std::uint32_t counts[4] = {};
    std::string waterSource;
    std::string waterDonorFailure;
};

// Effect placements of a zone.
struct FxPlacementList {
    struct Placement {
        std::int32_t effect = 0;
        std::int32_t anchor = -1;
        float position[3] = {};
        float rotation = 0.0f;
    };
    std::vector<Placement> placements;
    std::vector<Placement> events;
    std::uint64_t count = 0;
};

// A 2D bucket grid for the ground and collision height queries.
struct SpatialGrid {
    std::vector<std::array<float, 9>> cells;  // triangles
    std::vector<std::vector<std::int32_t>> lists;
    std::int32_t dim = 0;
    std::uint64_t next = 0;
};

// The CPU content of one zone.
struct ZoneScene {
    TerrainData terrain;
    OpdObjectSet objects;
    SpatialGrid collision;
    EnvironmentData environment;
    FxPlacementList effects;
    std::map<std::int32_t, std::int32_t> flags;
    std::vector<std::int32_t> variants;
};

// The scene upload pages of a zone. The page table is copied as one block.
struct ScenePageSet {
    static constexpr std::size_t kTableFloats = 2304;  // 9216 bytes

    std::map<std::int32_t, std::int32_t> pages;
    std::vector<std::int32_t> vertexRanges;
    std::array<float, kTableFloats> table{};
    std::uint8_t flags[2] = {};
    std::array<std::array<float, 4>, 4> bounds{};
    std::uint64_t bytes = 0;
    std::uint32_t counts[2] = {};
};

// The CPU geometry of a zone split for upload; shared.
struct SceneUploadGeometry {
    std::vector<std::int32_t> batches;
    std::vector<std::int32_t> pageEntries;
    std::vector<std::int32_t> pageIndex;
    std::vector<std::int32_t> indexA;
    std::vector<std::int32_t> indexB;
    ScenePageSet pageSet;
};

// The GPU container of a zone's scene passes.
struct SceneGpu {
    GlName buffers[2];
    GlName program;
    GlName secondProgram;
    GlName vertexArray;
    GlName moreBuffers[2];
    GlName texture;
    std::array<GlName, 4> textures{};
    std::array<std::int32_t, 13> uniforms{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::array<std::int32_t, 14> secondUniforms{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    Matrix4 transforms[2] = {kIdentity4, kIdentity4};
    std::int32_t id = -1;
    float depthRange = 14.0f;
    std::array<std::int32_t, 13> thirdUniforms{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::vector<std::int32_t> groups[2];
    std::int32_t groupIds[2] = {-1, -1};
    std::int32_t slots[7] = {-1, 0, 0, 0, -1, 0, -1};
    GlName quadProgram;
    GlName quadVertexArray;
    GlName quadBuffer;
    std::vector<std::int32_t> quads;
    std::uint32_t quadValues[4] = {};
    std::uint32_t values[21] = {};
    VertexArrayPool pools[2];
    std::uint32_t moreValues[6] = {};
    GlNames textureLists[3];
    GlName singleTextures[3];
    std::int32_t singleSlots[3] = {0, -1, 0};
    std::vector<std::array<float, 3>> points;
    std::vector<std::int32_t> records;
    std::vector<std::int32_t> order;
    std::vector<std::int32_t> pageEntries;
    std::vector<std::int32_t> pageIndex;
    std::vector<std::int32_t> indexA;
    ScenePageSet pageSet;
    float scale = 1.0f;
    float waterHeight = -100.0f;
    float secondHeight = -100.0f;
    Matrix4 third = kIdentity4;
    SceneOffscreenTarget offscreen[2];
    std::shared_ptr<const void> grass;  // taken over from the terrain at upload start
    GlName grassProgram;
    std::uint8_t noGrass = 0;
    std::shared_ptr<const SceneUploadGeometry> upload;
    const TerrainData* scene = nullptr;  // the scene core the upload steps read
    const OpdObjectSet* zone = nullptr;
    std::uint8_t acceptsDxt1 = 0;
    std::uint32_t stage = 0;
    std::uint32_t subStep = 0;
    std::uint64_t progress[5] = {};
    std::uint64_t uploadWords[2] = {};

    // Hands a prepared upload to the container and arms its stepwise upload:
    // refuses a second one ("Scene upload already started") and grass data it
    // still owns ("Grass upload already owned"), and records whether the
    // context takes DXT1 page textures. GL thread only.
    void beginUpload(const TerrainData* sceneCore, const OpdObjectSet* zoneRecord,
                     std::shared_ptr<const SceneUploadGeometry> data);
    // The next upload step; true when nothing is left.
    bool uploadStep();
    // Builds the upload of the current zone and runs all its steps at once.
    void buildNow(const TerrainData& terrain, const OpdObjectSet& objects);
    // Deletes every object of the scene passes and empties the thread's
    // program cache and min-LOD table; the container is then fresh.
    void release();
};

// The sky of one time of day; a fresh one is the 10:00 sky.
struct SkyState {
    float colours[8][3] = {{0.32f, 0.52f, 0.87f}, {0.71f, 0.78f, 0.87f}, {1, 1, 1}, {1, 1, 1},
                           {1, 1, 1},          {1, 1, 1},          {1, 1, 1}, {1, 1, 1}};
    float factors[4] = {0.1f, 0.25f, 0.13f, 0.0f};
    std::uint8_t flag = 1;
    float time = 36000.0f;  // seconds of the day
};

struct SkyCatalog {
    std::map<std::int32_t, SkyState> states;
    std::map<std::int32_t, std::string> textures;
    std::array<std::vector<TextureImage>, 7> images;

    // The process-wide sky tables the sky upload hands the catalog's over to
    // (frame thread only).
    static SkyCatalog& process();
};

// The clan flag record of a zone.
struct ClanFlags {
    static constexpr int kTextures = 10;
    std::array<GlName, kTextures> textures{};
    std::uint32_t words[4] = {};
    std::shared_ptr<const TextureImage> image;
    std::vector<std::int32_t> anchors;
    std::uint8_t enabled = 0;
    std::string failure;
};

}  // namespace qv::render
