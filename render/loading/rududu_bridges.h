#pragma once

// The bridge of the Rududu zone: one shape of "bridge.opd" read from
// "live/rududu-bridge/", kept as a triangle list in the shape's own space
// around an anchor, so the frame can place it wherever the bridge stands.
// Read once, on first use, by the code that draws it.

#include <array>
#include <vector>

#include "render/formats/asset_loader.h"
#include "render/records/character.h"
#include "render/records/world_objects.h"

namespace qv::render {

struct RududuBridges {
    WorldObjects objects;
    std::vector<MeshVertex> mesh;  // three per triangle, relative to the anchor
    std::array<float, 3> anchor{};
    bool loaded = false;

    // Reads the bridge through `loader` (every path under
    // "live/rududu-bridge/", every missing file an error). Throws
    // std::runtime_error: "Unexpected JR bridge shape layout" unless the file
    // holds one shape, one part and one batch, "Empty JR bridge mesh", the
    // singular matrix text, or the loader's and the object reader's texts.
    // `loaded` is set only on success.
    void load(const m3::AssetLoader& loader);
};

}  // namespace qv::render
