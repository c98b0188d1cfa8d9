#pragma once

// The grass floor: the zone's grass with the blades that world objects cover
// taken away, computed once per zone on the loading thread.

#include <functional>
#include <memory>

namespace qv::render {
struct TerrainData;
struct WorldObjects;
}  // namespace qv::render

namespace m3 {

struct TerrainGrassData;

// A new grass record from `grass` (null for a zone without grass: null) with
// its floor computed. `check` runs before the work and may throw to abandon
// it. The blade placement against the objects comes with the grass pass;
// until then the floor keeps every block.
std::shared_ptr<TerrainGrassData> computeGrassFloor(const std::shared_ptr<const TerrainGrassData>& grass,
                                                    const qv::render::TerrainData& terrain,
                                                    const qv::render::WorldObjects& objects,
                                                    const std::function<void()>& check);

}  // namespace m3
