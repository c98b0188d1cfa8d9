#include "session/inspection/equipment_ability.h"

#include <algorithm>
#include <utility>

#include "core/errors/protocol_error.h"
#include "protocol/opcodes/families.h"
#include "protocol/opcodes/world.h"
#include "protocol/wire/reader.h"

namespace qv::core {
namespace {

constexpr std::uint8_t kLayoutVersion = 1;
constexpr std::size_t kMaxNameBytes = 28;
constexpr std::uint8_t kFound = 0;
constexpr std::uint8_t kUnavailable = 1;
constexpr std::uint8_t kBusy = 2;
constexpr std::uint8_t kReplySlots = 23;
constexpr std::uint8_t kFirstUpperSlot = 42;
constexpr std::uint8_t kLastLowerSlot = 13;

constexpr const char* kBusyText = "Biraz bekleyip yeniden incele";
constexpr const char* kUnavailableText = "Oyuncu ayrıntıları kullanılamıyor";

// The reply lists slots 0-13 and then 42-50, in this order.
std::uint8_t expectedSlot(std::size_t position) {
    return position <= kLastLowerSlot
               ? static_cast<std::uint8_t>(position)
               : static_cast<std::uint8_t>(kFirstUpperSlot + position - (kLastLowerSlot + 1));
}

struct Reply {
    std::uint8_t result = 0;
    EquipmentAbility::Data data;
};

void readFoundBody(protocol::Reader& reader, EquipmentAbility::Data& data) {
    data.name = reader.shortText(kMaxNameBytes);
    data.appearance[0] = reader.u8();
    data.appearance[1] = reader.u8();
    data.appearance[2] = reader.u16();
    data.appearance[3] = reader.u8();
    data.valueA = reader.u32();
    data.appearance[4] = reader.u8();
    if (data.name.empty() || (data.appearance[0] != 1 && data.appearance[0] != 2) || data.appearance[2] == 0 ||
        data.appearance[4] == 0) {
        protocol::refuse("Equipment ability appearance");
    }
    data.valueB = reader.u8();
    for (std::uint32_t& value : data.valuesC) value = reader.u32();
    for (EquipmentAbility::Stat& stat : data.stats) {
        stat.base = reader.u16();
        stat.bonus = static_cast<std::int16_t>(reader.u16());
    }
    for (std::uint16_t& value : data.resistances) value = reader.u16();

    if (reader.u8() != kReplySlots) protocol::refuse("Equipment ability slot count");
    for (std::size_t position = 0; position < kReplySlots; ++position) {
        const std::uint8_t number = reader.u8();
        if (number != expectedSlot(position)) protocol::refuse("Equipment ability slot order");
        EquipmentAbility::InspectSlot& slot = data.slots[number];
        slot.itemId = reader.u32();
        slot.durability = reader.u16();
        slot.level = reader.u8();
        slot.valueA = reader.u32();
        slot.present = slot.itemId != 0;
    }

    const std::uint8_t buffCount = reader.u8();
    if (buffCount > EquipmentAbility::kMaxBuffs) protocol::refuse("Equipment ability buff count");
    data.buffs.reserve(buffCount);
    for (std::uint8_t index = 0; index < buffCount; ++index) {
        const std::uint32_t buff = reader.u32();
        if (buff == 0 || std::find(data.buffs.begin(), data.buffs.end(), buff) != data.buffs.end()) {
            protocol::refuse("Equipment ability buff identity");
        }
        data.buffs.push_back(buff);
    }
}

Reply readReply(protocol::Reader& reader) {
    Reply reply;
    reader.u8();   // sub-opcode, checked by the caller
    if (reader.u8() != kLayoutVersion) protocol::refuse("Equipment ability version");
    reply.data.playerId = reader.u32();
    reply.data.serial = reader.u32();
    reply.result = reader.u8();
    if (reply.data.playerId == 0 || reply.result > kBusy) protocol::refuse("Equipment ability identity");
    if (reply.result == kFound) readFoundBody(reader, reply.data);
    reader.expectEnd();
    return reply;
}

}  // namespace

EquipmentAbility::EquipmentAbility(SendFunction sendFunction) : send(std::move(sendFunction)) {}

bool EquipmentAbility::accept(int opcode, protocol::Reader& reader, double serverTime) {
    if (opcode != protocol::op::kGameMaster || !reader.nextIs(protocol::gm::kEquipmentAbility)) {
        return false;
    }
    Reply reply = readReply(reader);

    const std::lock_guard<std::mutex> lock(mutex);
    const bool answersRequest = replyDeadline > 0.0 && serverTime < replyDeadline &&
                                reply.data.playerId == requestedId && requestedSerial >= 0 &&
                                static_cast<std::uint32_t>(requestedSerial) == reply.data.serial;
    if (!answersRequest) return true;

    if (reply.result == kFound) {
        if (reply.data.name != requestedName) protocol::refuse("Equipment ability owner");
        replyDeadline = 0.0;
        ++revision;
        statusText.clear();
        current = std::make_shared<const Data>(std::move(reply.data));
        return true;
    }
    replyDeadline = 0.0;
    ++revision;
    current.reset();
    statusText = reply.result == kUnavailable ? kUnavailableText : kBusyText;
    return true;
}

}  // namespace qv::core
