#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "core/snapshot/item.h"
#include "protocol/feature/send_function.h"
#include "session/itemorigin/item_context.h"

namespace qv::core {

struct StateServices;

// The market: the stalls of the market list and the stall being shown.
class MerchantState {
public:
    static constexpr std::size_t kRegionSlots = 96;
    static constexpr std::size_t kEntries = 12;
    static constexpr double kLongAgo = -100.0;

    // One market region slot of the list; a slot without stall has stall -1.
    struct RegionSlot {
        std::uint64_t ownerKey = 0;
        std::uint64_t listingKey = 0;
        std::int32_t region = 0;
        std::int32_t stall = -1;
    };

    // One of the twelve item entries of a stall.
    struct Entry {
        std::shared_ptr<const Item> item;
        std::int64_t price = 0;
        std::int32_t count = 0;
        std::int32_t slot = -1;
    };

    // What the market list says of one stall entry.
    struct StallEntry {
        std::int64_t itemId = 0;
        std::int64_t price = 0;
    };

    struct PreviewData;

    // A stall of the market list; copied member by member.
    struct Stall {
        std::shared_ptr<const PreviewData> preview;
        std::int32_t ownerId = 0;
        std::int32_t zone = 0;
        std::int32_t region = 0;
        std::string title;
        std::uint64_t listedAt = 0;
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::array<StallEntry, kEntries> entries{};
        std::uint64_t revision = 0;
        std::int32_t entryCount = 0;
        std::uint32_t colour = 0;
        std::uint32_t style = 0;
        std::int32_t page = 0;
    };

    // The contents of a stall under preview; the origins of its entries are
    // bound in its own context.
    struct PreviewData {
        std::uint64_t stallId = 0;
        std::array<Entry, kEntries> entries{};
        ItemContext context;
    };

    // The stall under preview with the request that asked for it.
    struct ShownStall {
        Stall stall;
        std::uint64_t requestSerial = 0;
        double requestTime = kLongAgo;
        std::int32_t page = 0;
    };

    explicit MerchantState(SendFunction sendFunction);
    ~MerchantState();
    MerchantState(const MerchantState&) = delete;
    MerchantState& operator=(const MerchantState&) = delete;

    // Forgets the stall being shown and everything bound to its entries.
    void reset();

    bool listEnabled = true;
    std::array<RegionSlot, kRegionSlots> regions{};
    std::uint64_t listRevision = 0;
    std::uint64_t listSerial = 0;
    bool listComplete = false;
    std::int32_t selectedRegion = -2;
    std::int32_t selectedStall = -1;
    std::int32_t pageSize = 26;
    std::int32_t hoveredRegion = -1;
    double listRequestTime = kLongAgo;
    double lastRefresh = -1.0;
    double refreshInterval = 2.0;
    std::uint64_t listRequestSerial = 0;
    SendFunction send;
    const StateServices* services;
    std::unordered_map<std::int64_t, Stall> stalls;
    ItemContext context;
    std::array<Entry, kEntries> entries{};
    std::uint64_t shownStallId = 0;
    std::int32_t selectedEntry = -1;
    std::uint32_t selectedCount = 0;
    std::uint64_t revision = 0;
    std::int64_t pendingStallId = -1;
    std::uint64_t pendingRequest = 0;
    double previewRequestTime = kLongAgo;
    std::uint64_t statusSerial = 0;
    std::string statusText;
    std::string noticeText;
    std::optional<ShownStall> shown;
    std::unordered_set<std::int64_t> seenStalls;
    std::list<std::int64_t> recentStalls;
    std::unordered_map<std::int64_t, std::list<std::int64_t>::iterator> recentIndex;
    std::map<std::int64_t, std::uint64_t> stallPages;
    std::deque<std::int64_t> pendingRequests;
    std::uint64_t purchaseSerial = 0;
};

}  // namespace qv::core
