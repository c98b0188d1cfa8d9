#include "protocol/feature/item_context_replies.h"

#include "core/diag/log.h"
#include "protocol/wire/protocol_error.h"
#include "protocol/wire/reader.h"

namespace qv::core::protocol {
namespace {

constexpr int kExtendedOpcode = 0xE9;
constexpr std::uint8_t kMiningFishing = 0xBA;
constexpr std::uint8_t kPacketC6 = 0xC6;
constexpr std::uint8_t kFormatConfirmations = 0xE6;
constexpr std::uint8_t kAutoUpgrade = 0xF4;
constexpr std::uint8_t kRankDisplays = 0xFF;
constexpr std::uint8_t kItemContextFormat = 12;
constexpr std::uint8_t kItemContextFormatAlt = 14;
constexpr std::uint8_t kItemOriginEnable = 9;
constexpr std::uint8_t kItemOriginRows = 10;
constexpr std::uint8_t kMining = 0;
constexpr std::uint8_t kFishing = 1;
constexpr std::uint8_t kRewardReport = 3;
constexpr std::uint8_t kMiningFlags = 23;
constexpr std::uint32_t kExperienceReward = 900001000;


std::uint8_t peek(const Reader& reader, std::uint64_t ahead) { return reader.bytes()[reader.position() + ahead]; }

template <typename Handler>
bool present(const Handler& handler, const char* place) {
    if (handler) return true;
    reportEmptyCallback(place);
    return false;
}

bool miningFishing(int opcode, Reader& reader, const ItemContextReplyHandlers& handlers) {
    if (!present(handlers.miningFishing, "ItemContextReplyHandlers::miningFishing")) return false;
    const std::uint64_t start = reader.position();
    if (!handlers.miningFishing(opcode, reader)) return false;
    reader.setPosition(start);
    reader.u8();
    const std::uint8_t kind = reader.u8();
    const std::uint32_t item = reader.u32();
    if (kind == kRewardReport && item != 0 && present(handlers.rewardReported, "ItemContextReplyHandlers::rewardReported")) {
        handlers.rewardReported(item);
    }
    if ((kind == kMining || kind == kFishing) && present(handlers.chatLine, "ItemContextReplyHandlers::chatLine")) {
        std::string line = kind == kMining ? "[Auto Mining] " : "[Auto Fishing] ";
        if (item == kExperienceReward) {
            line += "Experience reward received";
        } else {
            line += handlers.describeItem ? handlers.describeItem(item) : std::to_string(item);
            line += " sent to warehouse";
        }
        handlers.chatLine(line);
    }
    if (kind == kMiningFlags && present(handlers.showMiningFlags, "ItemContextReplyHandlers::showMiningFlags")) {
        handlers.showMiningFlags();
    }
    return true;
}

bool formatConfirmation(int opcode, Reader& reader, const ItemContextReplyHandlers& handlers) {
    if (reader.remaining() < 2) return false;
    const std::uint8_t which = peek(reader, 1);
    if (which == kItemContextFormat || which == kItemContextFormatAlt) {
        if (!handlers.worldStarted) protocol::refuse("Item context reply before the world start.");
        return present(handlers.itemContext, "ItemContextReplyHandlers::itemContext") &&
               handlers.itemContext(opcode, reader);
    }
    if (which == kItemOriginEnable || which == kItemOriginRows) {
        if (!handlers.authenticated) protocol::refuse("Item origin reply before authentication.");
        return present(handlers.itemOrigin, "ItemContextReplyHandlers::itemOrigin") &&
               handlers.itemOrigin(opcode, reader);
    }
    return false;
}

}  // namespace

bool readItemContextReply(int opcode, Reader& reader, const ItemContextReplyHandlers& handlers) {
    if (opcode != kExtendedOpcode || reader.remaining() == 0) return false;
    switch (peek(reader, 0)) {
        case kMiningFishing:
            return miningFishing(opcode, reader, handlers);
        case kPacketC6:
            if (!present(handlers.packetC6, "ItemContextReplyHandlers::packetC6")) return false;
            reader.u8();
            handlers.packetC6(reader);
            return true;
        case kFormatConfirmations:
            return formatConfirmation(opcode, reader, handlers);
        case kAutoUpgrade:
            if (!handlers.hasSnapshot || reader.remaining() < 2 || peek(reader, 1) != 0) {
                protocol::refuse("Unexpected or incomplete Auto Upgrade reply.");
            }
            return present(handlers.autoUpgrade, "ItemContextReplyHandlers::autoUpgrade") &&
                   handlers.autoUpgrade(opcode, reader);
        case kRankDisplays:
            if (!present(handlers.rankDisplays, "ItemContextReplyHandlers::rankDisplays")) return false;
            reader.u8();
            handlers.rankDisplays(reader);
            return true;
        default:
            return false;
    }
}

}  // namespace qv::core::protocol
