#pragma once

// Small models loaded apart from the zone world, each once on first use by
// the code that draws it: the loot chest drawn where items drop (its texture
// is uploaded, so it loads on the GL thread), and the GL layout of the world
// object vertex used when world objects are uploaded.

#include <cstdint>
#include <vector>

#include "render/formats/asset_loader.h"
#include "render/records/character.h"

namespace qv::render {

struct LootChestModel {
    std::vector<MeshVertex> mesh;  // three per triangle
    std::uint32_t texture = 0;     // 0 until loaded
    float baseY = 0.0f;            // lowest vertex y
    float height = 0.0f;           // highest minus lowest y

    // Reads "misc/itembox_itembox.m3pmesh" and uploads "misc/itembox.dxt";
    // nothing when the texture is set already. The texture is set last, so a
    // failure ("Empty loot chest mesh", "Invalid loot chest height", the
    // readers' and the upload's texts) leaves the model to be read again on
    // the next call. GL thread only.
    void ensureLoaded(const m3::AssetLoader& loader);
};

// Enables the six float attributes of the 52-byte world object vertex on the
// bound vertex array and buffer: position (0, 3 floats at 0), normal (1, at
// 12), texture coordinates (2, 2 floats at 24), pivot (3, at 32), billboard
// flag (4, 1 float at 44) and vertex flag (5, at 48). GL thread only.
void bindObjectVertexLayout();

}  // namespace qv::render
