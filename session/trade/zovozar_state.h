#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "protocol/feature/send_function.h"

namespace qv::core {

struct StateServices;

// The official merchant list: its pages and the purchases made from it.
class ZovozarState {
public:
    struct Row {
        std::int64_t itemId = 0;
        std::int64_t price = 0;
        std::int32_t count = 0;
        std::int32_t sellerId = -1;
        std::string sellerName;
    };

    // The listing being shown.
    struct Listing {
        std::string title;
    };

    explicit ZovozarState(SendFunction sendFunction);

    SendFunction send;
    const StateServices* services;
    std::vector<Row> rows;
    std::optional<Listing> listing;
    std::uint64_t page = 0;
    std::uint64_t pageCount = 0;
    std::uint64_t requestSerial = 0;
    std::uint64_t purchaseSerial = 0;
    std::string statusText;
    std::vector<std::int64_t> pendingPurchases;
    std::map<std::int64_t, std::uint64_t> pageRequests;
    std::map<std::int64_t, std::uint64_t> purchases;
    std::uint32_t revision = 0;
};

}  // namespace qv::core
