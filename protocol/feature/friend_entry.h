#pragma once

#include <cstdint>
#include <string>

namespace qv::core::protocol {

class Reader;

struct FriendEntry {
    static constexpr std::size_t kMaxName = 20;

    std::string name;   // server code page, as sent
    std::uint32_t number = 0;
    std::uint8_t status = 0;   // 0, 1 or 3
};

// "Invalid friend entry" for an empty or too long name or another status.
FriendEntry readFriendEntry(Reader& reader);

}  // namespace qv::core::protocol
