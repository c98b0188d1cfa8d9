// Table text and numeric cells as they come from data files: the splitters
// must take any bytes, and the strict parsers may only fail with AssetError.
#include "assets/source/asset_source.h"
#include "core/text/format.h"
#include "core/text/numbers.h"
#include "core/text/table.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

void parseCell(std::string_view cell) {
    try {
        const std::int64_t value = qv::core::parseInteger(cell);
        std::string grouped = qv::core::text::formatGrouped(value, ',');
        std::erase(grouped, ',');
        if (grouped != std::to_string(value)) std::abort();
    } catch (const qv::core::AssetError&) {
    }
    try {
        (void)qv::core::parseInt32(cell);
    } catch (const qv::core::AssetError&) {
    }
    try {
        (void)qv::core::formatNumber(qv::core::parseFloat(cell), 3);
    } catch (const qv::core::AssetError&) {
    }
    (void)qv::core::parseDigitsAt(cell, cell.size() / 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    for (const std::string& line : qv::core::splitLines(text)) {
        if (line.find_first_of("\r\n") != std::string::npos) std::abort();
        if (qv::core::splitFields(line, true).empty()) std::abort();
        for (const std::string& field : qv::core::splitFields(line, false)) parseCell(field);
    }
    for (const auto& row : qv::core::readTableRows(text)) {
        if (row.empty()) std::abort();
    }

    if (size >= sizeof(double)) {
        double x = 0;
        std::memcpy(&x, data, sizeof x);
        (void)qv::core::formatNumber(x, static_cast<int>(data[size - 1] % 24) - 2);
    }
    return 0;
}
