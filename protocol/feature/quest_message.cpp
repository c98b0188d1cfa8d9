#include "protocol/feature/quest_message.h"

#include "core/errors/protocol_error.h"
#include "protocol/wire/reader.h"

namespace qv::core::protocol {
namespace {

constexpr std::uint64_t kSkippedBytes = 5;
constexpr std::uint8_t kAllCounters = 1;
constexpr std::uint8_t kOneGroup = 2;
constexpr std::uint8_t kMaxGroup = 4;

QuestStateEntry readState(Reader& reader) {
    QuestStateEntry entry;
    entry.quest = reader.u16();
    entry.state = reader.u8();
    return entry;
}

}  // namespace

QuestMessage readQuestMessage(Reader& reader, std::uint8_t subcode) {
    QuestMessage message;
    message.subcode = subcode;
    switch (subcode) {
        case QuestMessage::kStateTable: {
            const std::uint16_t count = reader.u16();
            if (count > QuestMessage::kMaxQuests) {
                throw ProtocolError("Invalid quest count", ProtocolError::kMalformed);
            }
            message.states.reserve(count);
            for (std::uint16_t i = 0; i < count; ++i) message.states.push_back(readState(reader));
            reader.expectEnd();
            break;
        }
        case QuestMessage::kOneState:
            message.states.push_back(readState(reader));
            reader.expectEnd();
            break;
        case QuestMessage::kSkipped:
            reader.u16();
            reader.skip(kSkippedBytes);
            reader.expectEnd();
            break;
        case QuestMessage::kKillCounters:
            message.counterKind = reader.u8();
            message.quest = reader.u16();
            if (message.counterKind == kAllCounters) {
                for (std::uint16_t& counter : message.counters) counter = reader.u16();
            } else if (message.counterKind == kOneGroup) {
                message.group = reader.u8();
                if (message.group < 1 || message.group > kMaxGroup) {
                    throw ProtocolError("Invalid quest group", ProtocolError::kMalformed);
                }
                message.groupValue = reader.u16();
            }
            reader.expectEnd();
            break;
        case QuestMessage::kValue:
            message.value = reader.u32();
            reader.expectEnd();
            break;
        default:
            break;
    }
    return message;
}

}  // namespace qv::core::protocol
