#pragma once

#include <cstdint>

namespace qv::core::protocol {

class Reader;

struct MarketPrice {
    static constexpr std::uint16_t kMaxCount = 9999;
    static constexpr std::uint32_t kMaxPrice = 2100000000;

    std::uint32_t itemNumber = 0;
    std::uint16_t count = 0;
    std::uint16_t value = 0;
    std::uint32_t price = 0;
};

// One market price entry; the seller block that may follow is read by the
// caller that asked for it. "Invalid market price/count" when a bound fails.
MarketPrice readMarketPrice(Reader& reader);

}  // namespace qv::core::protocol
