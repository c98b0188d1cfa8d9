#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "render/records/character.h"
#include "render/records/gl_name.h"
#include "render/records/gpu_records.h"
#include "render/records/sky.h"
#include "render/records/texture_image.h"
#include "render/records/spatial_grid.h"
#include "render/records/world_objects.h"
#include "render/records/zone_environment.h"

namespace m3 {

// A zone's sun-shadow mask: the baked ground shadow of its ".shadow" file, or
// the source-verified static cache of its ".shadow2" file (`valid` set). The
// empty record (no shadow) is all zero except the sun hour.
struct StaticShadowCache {
    std::int32_t size = 0;  // mask side in texels
    float extent = 0.0f;    // world extent the mask covers
    std::vector<std::uint8_t> mask;
    bool valid = false;
    float quality = 0.0f;
    float sunHour = 13.0f;
    std::uint32_t algorithmRevision = 0;
    std::uint32_t qualityRevision = 0;
    std::array<std::uint8_t, 32> sourceGraphDigest{};
};

}  // namespace m3

namespace qv::render {

// Position, normal and texture coordinates of one terrain vertex.
using TerrainVertex = MeshVertex;

// One detail tile of a zone's GTD: the GTT file and tile it names, and the
// detail layer it became (-1 when its GTT could not be read).
struct DetailSource {
    std::string gttName;
    std::int32_t tile = 0;
    std::int32_t layer = -1;
};

// One vertex of the detail terrain stream, six per cell. A layer index is a
// float so the whole vertex is one attribute block; -1 means none.
struct DetailVertex {
    float position[3] = {};
    float normal[3] = {};
    float firstUv[2] = {};
    float firstLayer = -1.0f;
    float secondUv[2] = {};
    float secondLayer = -1.0f;
    float baseUv[2] = {};
    float atlasUv[2] = {};
};
static_assert(sizeof(DetailVertex) == 64);

// The terrain of one zone. A fresh record is all zero or empty, except the
// shadow's sun hour.
struct TerrainData {
    std::int32_t size = 0;  // samples per side
    std::vector<float> heights;             // index x * size + z
    std::vector<std::uint32_t> tileWords;   // same index
    std::vector<TerrainVertex> vertices;    // the coarse mesh
    std::vector<std::uint32_t> indices;
    std::int32_t colorWidth = 0;
    std::int32_t colorHeight = 0;
    std::vector<std::uint8_t> colorPixels;  // RGBA8, row 0 first
    SharedBytes colorSource;
    std::vector<TextureImage> detailTextures;  // one per detail layer, 128 x 128
    std::vector<DetailSource> detailSources;   // one per detail tile, table order
    std::shared_ptr<const void> detailShared;
    std::vector<DetailVertex> detailVertices;
    std::int32_t atlasWidth = 0;
    std::int32_t atlasHeight = 0;
    std::vector<std::uint8_t> atlasPixels;
    SharedBytes atlasSource;
    std::int32_t baseWidth = 0;
    std::int32_t baseHeight = 0;
    std::vector<std::uint8_t> basePixels;  // RGBA8, top row first
    SharedBytes baseSource;
    ::m3::StaticShadowCache shadow;
    // Parallel to detailTextures: the layer's cached BC1 chain, or null.
    std::vector<SharedBytes> detailBc1;
    std::shared_ptr<const void> grass;  // the grass record the scene upload takes over
    std::vector<std::uint8_t> extra;
    std::int64_t detailTailOffset = 0;  // where the GTD's data after the detail tables starts
    std::int32_t atlasTileCount = 0;
    float minHeight = 0.0f;
    float maxHeight = 0.0f;

    // The height sample (ix, iz): heights[ix x size + iz]; std::out_of_range
    // for one outside the list.
    float heightSample(std::int32_t ix, std::int32_t iz) const {
        const std::int64_t index = std::int64_t(ix) * size + iz;
        if (index < 0) throw std::out_of_range("height sample");
        return heights.at(std::size_t(index));
    }
};

// The two label page records of the name labels.
struct LabelPages {
    GlName texture;
    std::int32_t size[2] = {};
    std::vector<std::int32_t> labels;

    void release();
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

// The CPU content of one zone.
struct ZoneScene {
    TerrainData terrain;
    WorldObjects objects;
    SpatialGrid collision;
    ::m3::ZoneEnvironment environment;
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

// One non-empty 32 x 32-unit terrain cell of a scene upload: its range of
// the regrouped terrain vertices and their bounds.
struct TerrainCell {
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
    float min[3] = {};
    float max[3] = {};
};
static_assert(sizeof(TerrainCell) == 32);

struct ShapeBounds {
    float min[3] = {};
    float max[3] = {};
};
static_assert(sizeof(ShapeBounds) == 24);

// The CPU geometry of a zone's scene upload, built on a loading thread and
// then shared read-only with the frame: the terrain triangles regrouped cell
// by cell, and per object batch its range of the object vertex stream (every
// batch's full-detail vertices in batch order, uploaded from the batches)
// with its bounds.
struct SceneUploadGeometry {
    std::vector<DetailVertex> vertices;
    std::vector<TerrainCell> cells;
    std::vector<std::int32_t> shapeFirst;
    std::vector<std::int32_t> shapeCount;
    std::vector<ShapeBounds> shapeBounds;
    ScenePageSet pageSet;

    // The byte length of the five arrays and of the page set.
    std::uint64_t terrainBytes() const;
    std::uint64_t shapeBytes() const;
};

// One vertex array with one static buffer of whole triangles; `firstVertex`
// is its place in the stream it belongs to.
struct VertexPage {
    GlName vertexArray;
    GlName buffer;
    std::int32_t firstVertex = 0;
    std::int32_t vertexCount = 0;
};

// The pages of one vertex stream, each at most about 1 MiB. The appends run
// with the scene upload (render/scene); a wrong count (0, above the kind's
// page size, not whole triangles) is "Invalid scene upload page".
struct VertexPageSet {
    std::vector<VertexPage> pages;
    std::int32_t total = 0;  // the next page's first vertex
    std::int32_t bound = -1;

    void appendTerrainPage(const DetailVertex* first, std::int32_t count);
    void appendObjectPage(const ObjectVertex* first, std::int32_t count);
    // Deletes the pages' GL objects; the set is then empty.
    void release();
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
    std::vector<std::int32_t> order;
    // Copied from the geometry when its upload starts (objects only: ends).
    std::vector<TerrainCell> cells;
    std::vector<std::int32_t> shapeFirst;
    std::vector<std::int32_t> shapeCount;
    std::vector<ShapeBounds> shapeBounds;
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
    const WorldObjects* zone = nullptr;
    std::uint8_t acceptsDxt1 = 0;
    std::uint32_t stage = 0;
    std::uint32_t subStep = 0;
    std::uint64_t progress[5] = {};
    std::uint64_t uploadWords[2] = {};
    // The vertex pages of the terrain and of the object batches (near, then
    // distant vertices).
    VertexPageSet terrainPages;
    VertexPageSet objectPages;
    std::uint8_t objectsOnly = 0;
    // Whether the sky keeps the static shadow's baked sun hour.
    std::uint8_t bakedSun = 0;
    struct DistantDraw {
        std::int32_t firstVertex = 0;
        std::int32_t vertexCount = 0;
        std::uint8_t useDistant = 0;
    };
    std::vector<DistantDraw> distantDraws;  // one per batch

    // Hands a prepared upload to the container and arms its stepwise upload:
    // refuses a second one ("Scene upload already started") and grass data it
    // still owns ("Grass upload already owned"), and records whether the
    // context takes DXT1 page textures. GL thread only.
    void beginUpload(const TerrainData* sceneCore, const WorldObjects* zoneRecord,
                     std::shared_ptr<const SceneUploadGeometry> data);
    // Deletes the GL objects of the current upload and returns the uploader
    // to idle (a cancelled switch, the clearing of the old world).
    void resetUpload();
    // Deletes every object of the scene passes and empties the thread's
    // program cache and min-LOD table; the container is then fresh.
    void release();

    // The step-wise upload, run with the scene passes (render/scene).
    //
    // One step: true once the upload has finished (the geometry released).
    bool uploadStep();
    // Steps until finished, or 8 ms or 64 steps have passed; glFlush before
    // it returns when an upload was pending. True when nothing is pending.
    bool uploadWithinBudget();
    // Starts uploading the object pages of `geometry` over the terrain whose
    // upload finished: "Scene world upload state" unless it did and nothing
    // is pending. Takes the terrain's grass and clears the baked-sun flag.
    void continueWorldUpload(const TerrainData& terrain, std::shared_ptr<const SceneUploadGeometry> geometry);

private:
    void resetObjectCursor();
    bool stageObjectVertices(bool distant);

    std::size_t nextShape_ = 0;
    std::size_t shapeOffset_ = 0;
    std::int64_t distantTotal_ = 0;
    std::vector<ObjectVertex> staging_;
};

// The sky of one time of day; a fresh one is the 10:00 sky.
struct SkyState {
    float colours[8][3] = {{0.32f, 0.52f, 0.87f}, {0.71f, 0.78f, 0.87f}, {1, 1, 1}, {1, 1, 1},
                           {1, 1, 1},          {1, 1, 1},          {1, 1, 1}, {1, 1, 1}};
    float factors[4] = {0.1f, 0.25f, 0.13f, 0.0f};
    std::uint8_t flag = 1;
    float time = 36000.0f;  // seconds of the day
};

// One clan flag anchor of a zone's flag list. The matrix is column-major:
// the rotation in the upper 3 x 3 block and the position in the last column;
// the scale is not in it. A fresh anchor is the empty one.
struct ClanFlagAnchor {
    bool valid = false;
    std::array<float, 3> position{};
    std::array<float, 4> rotation{0.0f, 0.0f, 0.0f, 1.0f};  // normalised
    std::array<float, 3> scale{1.0f, 1.0f, 1.0f};
    Matrix4 matrix = kIdentity4;
};

// Sets `count` anchors to the empty anchor.
void defaultClanFlagAnchors(ClanFlagAnchor* anchors, std::size_t count);

// The clan flags of a zone: either all ten anchors are valid and the flags
// are enabled, or none is and `failure` may say why. The engine keeps the
// flags' GPU textures beside them.
struct ClanFlags {
    static constexpr int kAnchors = 10;
    std::array<ClanFlagAnchor, kAnchors> anchors{};  // slot k - 1 for anchor k
    bool enabled = false;
    std::string failure;

    static constexpr int kTextures = 10;
    std::array<GlName, kTextures> textures{};
    std::uint32_t words[4] = {};
    std::shared_ptr<const TextureImage> image;
};

}  // namespace qv::render
