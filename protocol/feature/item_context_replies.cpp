#include "protocol/feature/item_context_replies.h"

#include <optional>

#include "core/diag/log.h"
#include "core/errors/protocol_error.h"
#include "protocol/opcodes/extended.h"
#include "protocol/opcodes/formats.h"
#include "protocol/opcodes/world.h"
#include "protocol/wire/reader.h"

namespace qv::core::protocol {
namespace {

constexpr std::uint8_t kMining = 0;
constexpr std::uint8_t kFishing = 1;
constexpr std::uint8_t kRewardReport = 3;
constexpr std::uint8_t kMiningFlags = 23;
constexpr std::uint32_t kExperienceReward = 900001000;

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
    const std::optional<std::uint8_t> which = reader.peek(1);
    if (which == formats::kItemContextFormat || which == formats::kItemContext) {
        if (!handlers.worldStarted) protocol::refuse("Item context reply before the world start.");
        return present(handlers.itemContext, "ItemContextReplyHandlers::itemContext") &&
               handlers.itemContext(opcode, reader);
    }
    if (which == formats::kItemOriginEnable || which == formats::kItemOriginRows) {
        if (!handlers.authenticated) protocol::refuse("Item origin reply before authentication.");
        return present(handlers.itemOrigin, "ItemContextReplyHandlers::itemOrigin") &&
               handlers.itemOrigin(opcode, reader);
    }
    return false;
}

}  // namespace

bool readItemContextReply(int opcode, Reader& reader, const ItemContextReplyHandlers& handlers) {
    const std::optional<std::uint8_t> subOpcode = reader.peek();
    if (opcode != op::kExtended || !subOpcode) return false;
    switch (*subOpcode) {
        case ext::kMiningFishing:
            return miningFishing(opcode, reader, handlers);
        case ext::kItemContextList:
            if (!present(handlers.packetC6, "ItemContextReplyHandlers::packetC6")) return false;
            reader.u8();
            handlers.packetC6(reader);
            return true;
        case ext::kFormats:
            return formatConfirmation(opcode, reader, handlers);
        case ext::kAutoUpgrade:
            if (!handlers.hasSnapshot || !reader.nextIs(ext::kAutoUpgradeContract, 1)) {
                protocol::refuse("Unexpected or incomplete Auto Upgrade reply.");
            }
            return present(handlers.autoUpgrade, "ItemContextReplyHandlers::autoUpgrade") &&
                   handlers.autoUpgrade(opcode, reader);
        case ext::kRankDisplays:
            if (!present(handlers.rankDisplays, "ItemContextReplyHandlers::rankDisplays")) return false;
            reader.u8();
            handlers.rankDisplays(reader);
            return true;
        default:
            return false;
    }
}

}  // namespace qv::core::protocol
