#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace qv::core::protocol {

class Reader;

// What the item-context reply reader hands each reply to. The world session
// fills it with its states; an empty member leaves its replies unconsumed.
struct ItemContextReplyHandlers {
    // 0xBA: the mining and fishing state reads the notice first (from the
    // sub-opcode) and tells whether it took it.
    std::function<bool(int opcode, Reader& reader)> miningFishing;
    std::function<void(std::uint32_t item)> rewardReported;
    std::function<std::string(std::int64_t item)> describeItem;
    std::function<void(const std::string& line)> chatLine;
    std::function<void()> showMiningFlags;
    // 0xC6: the rest of the packet after its sub-opcode.
    std::function<void(Reader& reader)> packetC6;
    // 0xE6: the format confirmations, from the sub-opcode on.
    bool worldStarted = false;
    bool authenticated = false;
    std::function<bool(int opcode, Reader& reader)> itemContext;
    std::function<bool(int opcode, Reader& reader)> itemOrigin;
    // 0xF4: the Auto Upgrade state, from the sub-opcode on.
    bool hasSnapshot = false;
    std::function<bool(int opcode, Reader& reader)> autoUpgrade;
    // 0xFF: the rank displays, after the sub-opcode.
    std::function<void(Reader& reader)> rankDisplays;
};

// Offers an 0xE9 packet (the reader just after the opcode) to the item-context
// replies before any other handler; true when one consumed it.
bool readItemContextReply(int opcode, Reader& reader, const ItemContextReplyHandlers& handlers);

}  // namespace qv::core::protocol
