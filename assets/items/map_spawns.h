#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv::core {

class AssetSource;

struct MapSpawn {
    std::int32_t zoneId = 0;
    std::int32_t second = 0;
    std::int32_t third = 0;
    float x = 0.0F;
    float y = 0.0F;
    std::string label;
};

// "live/map-spawns.tsv", in file order. Created once as a shared object and
// read-only afterwards.
class MapSpawnCatalog {
public:
    // Never throws: a broken line ends the reading and keeps the spawns read
    // before it; a missing file leaves the list empty. Either is logged once.
    explicit MapSpawnCatalog(const AssetSource& source);

    const std::vector<MapSpawn>& spawns() const { return spawns_; }

private:
    std::vector<MapSpawn> spawns_;
};

}  // namespace qv::core
