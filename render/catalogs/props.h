#pragma once

// Small models loaded apart from the zone world, each once on first use by
// the code that draws it: the loot chest drawn where items drop and the
// merchant props (both upload their textures, so they load on the GL
// thread), and the GL layout of the world object vertex used when world
// objects are uploaded.

#include <array>
#include <cstdint>
#include <vector>

#include "render/formats/asset_loader.h"
#include "render/records/character.h"
#include "render/records/world_objects.h"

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

// A merchant prop (kinds 0 and 1 the counters, 2 the buyer stand): the
// objects of its file, one triangle list per batch and one GL texture per
// decoded texture.
struct MerchantProp {
    WorldObjects objects;
    std::vector<std::vector<MeshVertex>> batchMeshes;
    std::vector<std::uint32_t> textures;
    bool loaded = false;
};

// Reads and uploads prop `kind` of `props` unless it is loaded: kind 2
// "live/merchant/buyer.opd", 1 "live/merchant/obj_counter_g.opd", any other
// "live/merchant/obj_counter.opd". Throws the object reader's and the
// upload's texts; a failed prop keeps what was read and loads again on the
// next call. GL thread only.
void loadMerchantProp(std::array<MerchantProp, 3>& props, const m3::AssetLoader& loader, int kind);

// Enables the six float attributes of the 52-byte world object vertex on the
// bound vertex array and buffer: position (0, 3 floats at 0), normal (1, at
// 12), texture coordinates (2, 2 floats at 24), pivot (3, at 32), billboard
// flag (4, 1 float at 44) and vertex flag (5, at 48). GL thread only.
void bindObjectVertexLayout();

}  // namespace qv::render
