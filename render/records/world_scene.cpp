#include "render/records/world_scene.h"

#include "render/zonemaps/zone_maps.h"

namespace qv::render {

bool WorldScene::servesZone(std::int32_t zone) const {
    return variants.count(zone) != 0 && qv::core::isTeleportZone(zone) && mapName == qv::core::zoneMapName(zone);
}

void WorldScene::clear() { *this = WorldScene{}; }

}  // namespace qv::render
