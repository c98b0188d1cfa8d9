#include "render/scene/grass_floor.h"

#include "render/formats/terrain_grass.h"

namespace m3 {

std::shared_ptr<TerrainGrassData> computeGrassFloor(const std::shared_ptr<const TerrainGrassData>& grass,
                                                    const qv::render::TerrainData& /*terrain*/,
                                                    const qv::render::WorldObjects& /*objects*/,
                                                    const std::function<void()>& check) {
    check();
    if (!grass) return nullptr;
    auto floor = std::make_shared<TerrainGrassData>(*grass);
    floor->floorComputed = 1;
    return floor;
}

}  // namespace m3
