#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "render/records/gl_name.h"

namespace qv::render {

// Vertex arrays with their buffers, handed out by a cursor each frame.
struct VertexArrayPool {
    struct Entry {
        GlName vertexArray;
        GlName buffer;
        std::uint32_t capacity = 0;
        std::uint32_t used = 0;
    };
    std::vector<Entry> entries;
    std::int32_t cursor = -1;
    std::uint32_t count = 0;

    void release();
};

// Textured quads drawn in batches (labels, icons).
struct QuadBatchGpu {
    GlName program;
    GlName vertexArray;
    GlName buffers[2];
    std::vector<float> vertices;
    std::vector<std::uint32_t> batchTextures;
    std::vector<std::int32_t> batchCounts;

    void release();
};

struct BloomTargets {
    GlName framebuffers[2];
    GlName textures[2];
    GlName program;
    GlName vertexArray;
    std::uint32_t size[2] = {};
    std::int32_t ids[2] = {-1, -1};
    GlName finalFramebuffer;
    GlName finalTexture;
    GlName finalDepth;
    GlName compositeProgram;
    GlName compositeVertexArray;
    std::uint32_t finalSize = 0;
    std::int32_t uniforms[4] = {-1, -1, -1, -1};
    float threshold = 0.72f;
    float factors[4] = {1.0f, 1.0f, 1.0f, 1.0f};

    void releaseTargets();
    void release();
};

struct EffectRendererGpu {
    GlName program;
    GlName vertexArray;
    GlName buffer;
    GlName textures[4];
    std::unordered_map<std::uint32_t, std::int32_t> entries;
    std::map<std::int32_t, std::int32_t> order;
    std::uint32_t counter = 0;
    std::vector<float> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<std::vector<std::int32_t>> groups;
    std::uint64_t bytes = 0;
    std::shared_ptr<const void> source;
    std::unordered_map<std::uint32_t, std::int32_t> second;
    std::int32_t id = -1;
    std::uint8_t flags[2] = {1, 1};

    void release();
};

// One page of the name atlas.
struct AtlasPageTexture {
    GlName texture;
    std::int32_t width = 0;
    std::int32_t height = 0;

    // Makes sure the page has a texture of exactly this size (linear filters,
    // clamped, level 0 allocated without data, left bound to unit 0); false
    // when it already had one, in which case no GL call is made.
    bool ensure(std::int32_t newWidth, std::int32_t newHeight);
};

struct NameAtlasGpu {
    struct SingleTexture {
        GlName texture;
        std::int32_t size[2] = {};
    };

    std::vector<AtlasPageTexture> pages = std::vector<AtlasPageTexture>(7);
    std::unordered_map<std::uint64_t, std::int32_t> labels;
    std::uint32_t counter = 0;
    float factors[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    QuadBatchGpu quads[2];
    std::vector<std::int32_t> order;
    SingleTexture singles[2];
    std::int32_t ids[2] = {-1, -1};

    void release();
};

// The sky's GL side; uploadSky (render/records/sky.h) fills the textures.
struct SkyGpu {
    GlName program;
    GlName vertexArray;
    std::array<GlName, 7> textures{};
    std::int32_t id = -1;  // the active sky, -1 until the pass chooses one
    bool uploaded = false;

    void release();
};

// An offscreen pass of the scene (reflection, shadow).
struct SceneOffscreenTarget {
    GlName framebuffer;
    GlName texture;
    GlName program;
    GlName vertexArray;
    GlName buffer;
    float parameters[8] = {1.0f, 1.0f, 1.0f, 1.0f, 0, 0, 0, 0};

    void release();
};

struct DynamicMeshGpu {
    GlName vertexArray;
    GlName buffer;
    std::unique_ptr<std::vector<float>> vertices;
    std::vector<float> scratch;
    std::vector<std::uint16_t> indices;

    void release();
};

struct LootChestGpu {
    GlName texture;
    std::vector<std::int32_t> chests;

    void release();
};

}  // namespace qv::render
