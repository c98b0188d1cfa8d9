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
    std::int32_t notedVersion = 0;   // the version a clan list last showed
};

// The cache of clan symbol images by clan id.
class ClanSymbolState {
public:
    explicit ClanSymbolState(SendFunction sendFunction);

    // Takes the symbol data packets (0x3C 0x23). Symbols nobody asked for, or
    // of another version or format, are consumed and ignored.
    bool accept(int opcode, protocol::Reader& reader);

    // A clan list names a clan and its symbol version: remembered (at most
    // kMaxNotedClans clans) so that its symbol can be asked for. Ids outside
    // 1..65535 and versions of 0 or below are ignored.
    void noteClan(std::int32_t clanId, std::int32_t version);
    static constexpr std::size_t kMaxNotedClans = 256;

    SendFunction send;
    std::mutex mutex;  // guards everything below
    std::map<std::int32_t, ClanSymbolEntry> entries;
    std::int32_t revision = 0;
};

}  // namespace qv::core
