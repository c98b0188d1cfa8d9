#include "protocol/login/login_messages.h"

#include "core/errors/protocol_error.h"
#include "protocol/wire/reader.h"

namespace qv::core::protocol {
namespace {

constexpr std::uint8_t kSarvelSubcommand = 1;
constexpr std::uint8_t kListProvided = 1;
constexpr std::size_t kOpenQvSlots = 3;
constexpr std::size_t kSarvelSlots = 4;
constexpr std::size_t kOpenQvSlotItems = 8;
constexpr std::size_t kSarvelSlotItems = 17;
constexpr std::size_t kMaxCharacterName = 20;
constexpr int kOpenQvHairShift = 24;

CharacterSlot readSlot(Reader& reader, bool openQv) {
    CharacterSlot slot;
    slot.name = reader.text(kMaxCharacterName);
    slot.race = reader.u8();
    slot.classCode = reader.u16();
    slot.valueC = reader.u8();
    if (!openQv) slot.valueD = reader.u8();
    slot.face = reader.u8();
    if (openQv) {
        slot.hair = static_cast<std::uint32_t>(reader.u8()) << kOpenQvHairShift;
        slot.valueG = reader.u8();
    } else {
        slot.hair = reader.u32();
        slot.valueG = reader.u16();
    }
    slot.items.resize(openQv ? kOpenQvSlotItems : kSarvelSlotItems);
    for (auto& item : slot.items) {
        item.itemNumber = reader.u32();
        item.itemValue = reader.u16();
    }
    return slot;
}

}  // namespace

std::vector<CharacterSlot> readCharacterSlots(Reader& reader, bool openQv) {
    if (!openQv && reader.u8() != kSarvelSubcommand)
        throw ProtocolError("Character list subcommand mismatch.", ProtocolError::kMalformed);
    if (reader.u8() != kListProvided)
        throw ProtocolError("The server could not provide the character list.", ProtocolError::kMalformed);
    std::vector<CharacterSlot> slots;
    const std::size_t count = openQv ? kOpenQvSlots : kSarvelSlots;
    slots.reserve(count);
    for (std::size_t i = 0; i < count; ++i) slots.push_back(readSlot(reader, openQv));
    reader.expectEnd();
    return slots;
}

}  // namespace qv::core::protocol
