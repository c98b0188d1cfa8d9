#include "session/dropbrowser/drop_browser_state.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "core/encoding/code_page.h"
#include "protocol/wire/reader.h"

namespace qv::core {
namespace {

constexpr std::uint8_t kLayoutVersion = 1;
constexpr int kItemKind = 1;
constexpr int kMaxKind = 2;
constexpr std::uint16_t kMaxValueB = 10000;
constexpr std::uint8_t kMaxGrade = 7;
constexpr std::uint32_t kFirstItemId = 100000000;
constexpr std::uint32_t kLastMonsterId = 65535;

constexpr const char* kVersionError = "Drop browser version";
constexpr const char* kBoundsError = "Drop browser bounds";
constexpr const char* kRowError = "Drop browser row";
constexpr const char* kIdentityError = "Drop browser identity";
constexpr const char* kWaitAndRetry = "Biraz bekleyip tekrar ara";


bool isBlank(std::string_view name) {
    return std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
}

// Rows without a usable name are shown by their id.
std::string rowName(std::string_view raw, int kind, std::uint32_t id) {
    if (isBlank(raw)) return (kind == kItemKind ? "Item #" : "Monster #") + std::to_string(id);
    return ensureUtf8(raw);
}

bool idFitsKind(std::uint32_t id, int kind) { return kind == kItemKind ? id >= kFirstItemId : id <= kLastMonsterId; }

struct ParsedPage {
    std::size_t slot = 0;
    bool busy = false;
    DropPage page;
};

ParsedPage parse(protocol::Reader& reader) {
    ParsedPage parsed;
    if (reader.u8() != kLayoutVersion) protocol::refuse(kVersionError);
    parsed.slot = reader.u8();
    DropPage& page = parsed.page;
    page.kind = reader.u8();
    page.queryId = reader.u32();
    page.dataVersion = reader.u32();
    const std::uint8_t busy = reader.u8();
    page.filter = reader.u32();
    page.start = reader.u16();
    page.total = reader.u16();
    const std::size_t rowCount = reader.u8();
    if (parsed.slot >= DropBrowserState::kSlots || page.kind > kMaxKind || busy > 1 || page.total < page.start ||
        rowCount > DropBrowserState::kMaxRowsPerPage || rowCount > static_cast<std::size_t>(page.total - page.start)) {
        protocol::refuse(kBoundsError);
    }
    parsed.busy = busy == 1;

    page.rows.reserve(rowCount);
    std::unordered_set<std::uint32_t> seen;
    for (std::size_t i = 0; i < rowCount; ++i) {
        DropRow row;
        row.id = reader.u32();
        row.valueA = reader.u16();
        row.valueB = reader.u16();
        row.grade = reader.u8();
        row.name = rowName(reader.text(DropBrowserState::kMaxNameBytes), page.kind, row.id);
        if (row.id == 0 || row.valueB > kMaxValueB || row.grade > kMaxGrade || !seen.insert(row.id).second ||
            !idFitsKind(row.id, page.kind)) {
            protocol::refuse(kRowError);
        }
        page.rows.push_back(std::move(row));
    }
    reader.expectEnd();
    return parsed;
}

}  // namespace

void DropBrowserState::readPage(protocol::Reader& reader) {
    ParsedPage parsed = parse(reader);
    std::lock_guard lock(mutex);
    DropPage& slot = slots[parsed.slot];
    const DropQuery& query = queries[parsed.slot];
    DropPage& page = parsed.page;
    if (!slot.pending || slot.queryId != page.queryId) return;
    if (page.kind != slot.kind || page.filter != slot.filter) protocol::refuse(kIdentityError);

    if (parsed.busy) {
        slot.pending = false;
        slot.retry = true;
        slot.statusText = kWaitAndRetry;
        return;
    }
    if (page.start != std::min(page.total, query.start)) protocol::refuse(kIdentityError);

    // A new data version makes every cached page stale.
    if (!cache.empty() && cache.back().page.dataVersion != page.dataVersion) cache.clear();
    std::erase_if(cache, [&](const CachedPage& cached) { return cached.query == query; });
    cache.push_back({query, page});
    while (cache.size() > kMaxCachedPages) cache.pop_front();
    slot = std::move(page);
}

}  // namespace qv::core
