#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "protocol/feature/send_function.h"

namespace qv::core {

namespace protocol {
class Reader;
}

// One clan's symbol in the cache. The request side creates it pending with the
// version it asked for and decodes `image` for drawing.
struct ClanSymbolEntry {
    std::int32_t clanId = 0;
    std::int32_t requestedVersion = 0;
    std::int32_t format = 0;  // 0 until data arrived, then 1 or 2
    std::string image;        // the symbol image as the server sent it
    std::string errorText;
    bool pending = false;
};

// The cache of clan symbol images by clan id.
class ClanSymbolState {
public:
    explicit ClanSymbolState(SendFunction sendFunction);

    // Takes the symbol data packets (0x3C 0x23). Symbols nobody asked for, or
    // of another version or format, are consumed and ignored.
    bool accept(int opcode, protocol::Reader& reader);

    SendFunction send;
    std::mutex mutex;  // guards everything below
    std::map<std::int32_t, ClanSymbolEntry> entries;
    std::int32_t revision = 0;
};

}  // namespace qv::core
