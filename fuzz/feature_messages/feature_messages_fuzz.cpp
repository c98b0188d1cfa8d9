#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/errors/protocol_error.h"
#include "core/snapshot/item.h"
#include "protocol/feature/alternate_movement.h"
#include "protocol/feature/arena_target.h"
#include "protocol/feature/flash_text.h"
#include "protocol/feature/friend_entry.h"
#include "protocol/feature/item_record.h"
#include "protocol/feature/market_price.h"
#include "protocol/feature/pm_target_answer.h"
#include "protocol/feature/quest_message.h"
#include "protocol/feature/ui_info.h"
#include "protocol/wire/reader.h"

// The first byte names the reader, the rest is the message it reads.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    using namespace qv::core::protocol;
    Reader reader(std::vector<std::uint8_t>(data + 1, data + size));
    try {
        switch (data[0]) {
            case 0: readMarketPrice(reader); break;
            case 1: readFriendEntry(reader); break;
            case 2:
                readFlashText(reader, kMaxFlashText);
                readFlashText(reader, kMaxFlashText);
                break;
            case 3: readPmTargetAnswer(reader, 1); break;
            case 4: readQuestMessage(reader, reader.u8()); break;
            case 5: {
                std::vector<ArenaTarget> targets;
                while (reader.remaining() > 0) readArenaTarget(reader, reader.u8(), targets);
                break;
            }
            case 6:
                while (reader.remaining() > 0) readItemRecord(reader);
                break;
            case 7: wrapAlternateMovement(std::vector<std::uint8_t>(data + 1, data + size)); break;
            case 8: readUiInfoRecord(reader, true); break;
            case 9: readUiInfoRecord(reader, false); break;
            default: break;
        }
    } catch (const ProtocolError&) {
    }
    return 0;
}
