#include "assets/items/map_spawns.h"

#include <exception>

#include "assets/items/split_fields_at_most.h"
#include "assets/source/asset_source.h"
#include "core/diag/log.h"
#include "core/text/numbers.h"
#include "core/text/table.h"

namespace qv::core {
namespace {

constexpr const char* kMapSpawnsPath = "live/map-spawns.tsv";
constexpr std::size_t kSpawnFields = 6;

}  // namespace

MapSpawnCatalog::MapSpawnCatalog(const AssetSource& source) {
    try {
        for (const std::string& line : splitLines(source.read(kMapSpawnsPath))) {
            const std::vector<std::string> fields = splitFieldsAtMost(line, kSpawnFields);
            if (fields.size() < kSpawnFields) continue;
            MapSpawn spawn;
            spawn.zoneId = parseInt32(fields[0]);
            spawn.second = parseInt32(fields[1]);
            spawn.third = parseInt32(fields[2]);
            spawn.x = parseFloat(fields[3]);
            spawn.y = parseFloat(fields[4]);
            spawn.label = fields[5];
            spawns_.push_back(std::move(spawn));
        }
    } catch (const std::exception& e) {
        // The map view works without spawns; keep what was read and say why once.
        pc::debugLog("MAP_SPAWNS_STOPPED kept=" + std::to_string(spawns_.size()) + " error=" + e.what());
    }
}

}  // namespace qv::core
