#pragma once

#include <cstdint>
#include <string>

#include "protocol/feature/send_function.h"

namespace qv::core {

struct Snapshot;
struct StateServices;

namespace protocol {
class Reader;
}

// The outcome of the own clan's symbol registration. The world session offers
// it the 0x3C packets whose first body byte is 0x1A.
class ClanSymbolRegistry {
public:
    explicit ClanSymbolRegistry(SendFunction sendFunction);

    // Returns the registered symbol version, or 0 when the registration
    // failed; only the own character's clan id is read from the snapshot.
    std::int32_t accept(protocol::Reader& reader, const Snapshot& character);

    SendFunction send;
    const StateServices* services;
    bool registrationPending = false;
    bool queryPending = false;
    std::int32_t revision = 0;
    std::int32_t resultCode = 0;
    std::int32_t registeredVersion = 0;
    std::int32_t clanId = -1;
    std::string statusText;
};

}  // namespace qv::core
