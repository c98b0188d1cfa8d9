#include "protocol/login/login_messages.h"

#include <memory>

#include "core/errors/protocol_error.h"
#include "core/snapshot/item.h"
#include "core/snapshot/snapshot.h"
#include "protocol/login/clan_block.h"
#include "protocol/wire/reader.h"

namespace qv::core::protocol {
namespace {

constexpr std::size_t kMaxName = 20;
constexpr std::uint8_t kStatMarkers[] = {2, 3, 4, 5};
constexpr std::size_t kItemEndPadding = 76;
constexpr std::size_t kMaxPremiums = 32;
constexpr std::size_t kMaxSerialText = 255;
constexpr std::size_t kSerialTrailer = 7;
constexpr std::size_t kSkippedTail = 4;
constexpr float kPositionScale = 10.0f;


std::int16_t i16(Reader& reader) { return static_cast<std::int16_t>(reader.u16()); }
bool isNegative(std::uint64_t value) { return static_cast<std::int64_t>(value) < 0; }

// An item number of 0 marks an empty slot; the slot stays without an item.
std::shared_ptr<const Item> readItem(Reader& reader) {
    auto item = std::make_shared<Item>();
    item->id = reader.u32();
    item->durability = reader.u16();
    item->count = reader.u16();
    item->flag = reader.u8();
    item->extra = reader.u16();
    item->serial = reader.u32();
    if (item->serial != 0) {
        item->serialText = reader.text(kMaxSerialText);
        reader.skip(kSerialTrailer);
    }
    item->tailValue = reader.u32();
    if (item->id == 0) return nullptr;
    return item;
}

}  // namespace

Snapshot readMyInfo(Reader& reader, std::int32_t zone) {
    Snapshot s;
    s.zone = zone;
    s.id = static_cast<std::int32_t>(reader.u32());
    s.name = reader.shortText(kMaxName);
    s.x = reader.u16() / kPositionScale;
    s.z = reader.u16() / kPositionScale;
    s.y = i16(reader) / kPositionScale;
    s.nation = reader.u8();
    s.race = reader.u8();
    s.classCode = reader.u16();
    s.face = reader.u8();
    s.hair = reader.u32();
    s.profileA = reader.u8();
    s.profileB = reader.u8();
    s.profileFlagA = reader.u8() != 0;
    s.profileFlagB = reader.u8() != 0;
    s.level = reader.u8();
    s.freeStatPoints = i16(reader);
    s.maxExp = reader.u64();
    s.exp = reader.u64();
    s.nationalPoints = reader.u32();
    s.nationalPointsB = reader.u32();
    s.clan = readClanBlock(reader, true);
    s.clanName = s.clan.name;

    for (std::uint8_t marker : kStatMarkers) {
        if (reader.u8() != marker) protocol::refuse("MYINFO stat field misaligned.");
    }
    const std::uint16_t reservedWord = reader.u16();
    const std::uint8_t reservedA = reader.u8();
    const std::uint8_t reservedB = reader.u8();
    if (reservedWord != 0 || reservedA != 0 || reservedB != 0) protocol::refuse("MYINFO reserved stat field changed.");

    s.maxHp = i16(reader);
    s.hp = i16(reader);
    s.maxMp = i16(reader);
    s.mp = i16(reader);
    s.maxWeight = reader.u32();
    s.weight = reader.u32();
    for (std::size_t i = 0; i < s.baseStats.size(); ++i) {
        s.baseStats[i] = reader.u8();
        s.statBonuses[i] = reader.u8();
    }
    s.combatValueA = reader.u16();
    s.combatValueB = reader.u16();
    for (auto& resistance : s.resistances) resistance = reader.u8();
    s.zell = reader.u32();
    s.authority = reader.u8();
    s.firstRank = reader.u8();
    s.secondRank = reader.u8();
    for (auto& points : s.skillPoints) points = reader.u8();

    for (auto& slot : s.items) slot = readItem(reader);
    for (std::size_t i = 0; i < kItemEndPadding; ++i) {
        if (reader.u8() != 0) protocol::refuse("MYINFO item end misaligned.");
    }

    s.premiumPrefix = reader.u8();
    const std::uint8_t premiumCount = reader.u8();
    if (premiumCount > kMaxPremiums) protocol::refuse("Invalid premium entry count.");
    s.premiums.resize(premiumCount);
    for (auto& premium : s.premiums) {
        premium.kind = reader.u8();
        premium.value = reader.u16();
    }
    s.activePremium = reader.u8();
    s.beginner = reader.u8();
    s.leaderPoints = reader.u32();
    for (std::size_t i = 0; i < 5; ++i) s.profileBytes[i] = reader.u8();
    reader.skip(1);
    s.valetPoints = reader.u16();
    s.profileC = reader.u8();
    for (std::size_t i = 5; i < 10; ++i) s.profileBytes[i] = reader.u8();
    s.profileWide = reader.u64();
    s.coverTitleId = reader.u16();
    s.skillTitleId = reader.u16();
    s.profileWord = reader.u32();
    reader.skip(kSkippedTail);
    s.stateFlags = reader.u8();
    reader.expectEnd();

    if (s.name.empty() || (s.nation != 1 && s.nation != 2) || s.level <= 0 || s.maxHp < 0 || s.maxMp < 0 ||
        isNegative(s.exp) || isNegative(s.maxExp))
        protocol::refuse("Invalid MYINFO player values.");
    return s;
}

}  // namespace qv::core::protocol
