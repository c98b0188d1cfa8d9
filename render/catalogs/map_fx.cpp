#include "render/catalogs/map_fx.h"

#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "render/catalogs/token_stream.h"
#include "render/records/matrix.h"
#include "render/zonemaps/zone_maps.h"

namespace qv::render {
namespace {

constexpr std::uint64_t kMaxCatalogBytes = 33554432;
constexpr std::size_t kMaxRows = 100000;
constexpr std::size_t kMaxMapName = 255;
constexpr const char* kMapFxPath = "live/map-fx.txt";
constexpr const char* kNpcFxPath = "live/npc-fx.txt";
// Zone 86's one placement that the effect pass treats apart.
constexpr std::int32_t kSpecialZone = 86;
constexpr std::int32_t kSpecialShape = 1024;
constexpr std::int32_t kSpecialEffect = 800054;
// A monument's own effect is this plus its rank.
constexpr std::int32_t kMonumentEffectBase = 800066;

[[noreturn]] void fail(const char* message) { throw std::runtime_error(message); }

bool allFinite(const float* values, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (!std::isfinite(values[i])) return false;
    }
    return true;
}

MapFxRow parseRow(const std::string& line) {
    std::istringstream in(line);
    in.imbue(std::locale::classic());
    MapFxRow row;
    in >> std::quoted(row.map) >> row.shape >> row.effect;
    for (float& value : row.position) in >> value;
    for (float& value : row.rotation) in >> value;
    in >> row.scale;
    if (!in) fail("Map FX truncated or invalid row");
    in >> std::ws;
    if (in.peek() != std::char_traits<char>::eof() || row.map.empty() || row.map.size() > kMaxMapName ||
        row.shape < 0 || row.effect <= 0) {
        fail("Map FX row fields");
    }
    if (!allFinite(row.position.data(), 3) || !allFinite(row.rotation.data(), 4) || !std::isfinite(row.scale) ||
        !(row.scale > 0.0f)) {
        fail("Map FX transform bounds");
    }
    return row;
}

}  // namespace

std::vector<MapFxRow> parseMapFxCatalog(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() > kMaxCatalogBytes) fail("Map FX catalog size bound");
    std::vector<MapFxRow> rows;
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#') continue;
        MapFxRow row = parseRow(std::string(line));
        if (rows.size() >= kMaxRows) fail("Map FX placement count bound");
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<NpcFxRecord> parseNpcFxCatalog(const std::vector<std::uint8_t>& bytes) {
    m3::TokenStream tokens(bytes);
    std::vector<NpcFxRecord> records;
    NpcFxRecord record;
    while (tokens.group(record.model, record.effect, record.joint, record.offset[0], record.offset[1],
                        record.offset[2], record.direction[0], record.direction[1], record.direction[2],
                        record.size) == m3::TokenStream::Group::kRead) {
        records.push_back(record);
    }
    return records;
}

void loadMapFxPlacements(MapFxPlacements& placements, const m3::AssetLoader& loader, const WorldObjects& objects,
                         std::int32_t zone) {
    placements.zone = zone;
    placements.placements.clear();
    placements.npcEffects.clear();
    const std::vector<MapFxRow> rows = parseMapFxCatalog(loader(kMapFxPath));
    const std::string map = qv::core::zoneMapName(zone);
    for (const MapFxRow& row : rows) {
        if (row.map != map) continue;
        if (static_cast<std::size_t>(row.shape) >= objects.shapeMatrices.size()) fail("Map FX placement");
        Matrix4 local = normalizeQuaternion(row.rotation);
        local[12] = row.position[0];
        local[13] = row.position[1];
        local[14] = row.position[2];
        MapFxPlacement placement;
        multiplyMatrix4(placement.matrix.data(), local.data(),
                        objects.shapeMatrices[static_cast<std::size_t>(row.shape)].data());
        placement.effect = row.effect;
        placement.scale = row.scale;
        placement.shape = row.shape;
        placement.special = zone == kSpecialZone && row.shape == kSpecialShape && row.effect == kSpecialEffect;
        placements.placements.push_back(placement);
    }
    placements.npcEffects = parseNpcFxCatalog(loader(kNpcFxPath));
}

void removeIndicatorEffects(MapFxPlacements& placements, const WorldIndicators& indicators) {
    if (!indicators.active) return;
    std::erase_if(placements.placements, [&](const MapFxPlacement& placement) {
        for (const MonumentEntry& monument : indicators.entries) {
            if (monument.shape >= 0 && placement.shape == monument.shape &&
                placement.effect == monument.rank + kMonumentEffectBase) {
                return true;
            }
        }
        return false;
    });
}

}  // namespace qv::render
