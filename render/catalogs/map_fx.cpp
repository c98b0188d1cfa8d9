#include "render/catalogs/map_fx.h"

#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "render/catalogs/token_stream.h"

namespace qv::render {
namespace {

constexpr std::uint64_t kMaxCatalogBytes = 33554432;
constexpr std::size_t kMaxRows = 100000;
constexpr std::size_t kMaxMapName = 255;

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

}  // namespace qv::render
