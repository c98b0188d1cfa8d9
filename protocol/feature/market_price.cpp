#include "protocol/feature/market_price.h"

#include "core/errors/protocol_error.h"
#include "protocol/wire/reader.h"

namespace qv::core::protocol {

MarketPrice readMarketPrice(Reader& reader) {
    MarketPrice entry;
    entry.itemNumber = reader.u32();
    entry.count = reader.u16();
    entry.value = reader.u16();
    entry.price = reader.u32();
    if (entry.count > MarketPrice::kMaxCount || entry.price > MarketPrice::kMaxPrice) {
        throw ProtocolError("Invalid market price/count", ProtocolError::kMalformed);
    }
    return entry;
}

}  // namespace qv::core::protocol
