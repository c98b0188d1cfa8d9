#pragma once

#include <cstdint>
#include <string>

namespace qv::core::protocol {

class Reader;

// The game server's question when another device holds the account's session.
struct TakeoverQuestion {
    std::uint32_t confirmation = 0;
    std::string deviceName;  // server bytes
};

// Reads the rest of an 0x01 reply whose result byte was 0xFE.
TakeoverQuestion readTakeoverQuestion(Reader& reader);

}  // namespace qv::core::protocol
