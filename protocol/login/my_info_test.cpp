#include "protocol/login/login_messages.h"

#include <gtest/gtest.h>

#include "core/snapshot/item.h"
#include "core/snapshot/snapshot.h"
#include "protocol/login/clan_block.h"
#include "testing/packets/packet_checks.h"
#include "protocol/login/login_fixtures.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"
#include "testing/support/seeds.h"

namespace qv::core::protocol {
namespace {

using testing::login::MyInfoFields;

Snapshot parse(const MyInfoFields& fields, std::int32_t zone = 21) {
    Reader reader(testing::login::myInfoReply(fields));
    reader.skip(1);
    return readMyInfo(reader, zone);
}

TEST(MyInfoTest, FillsTheSnapshot) {
    const Snapshot s = parse({});
    EXPECT_EQ(s.zone, 21);
    EXPECT_EQ(s.id, 4711);
    EXPECT_EQ(s.name, "Kaan");
    EXPECT_FLOAT_EQ(s.x, 815.5f);
    EXPECT_FLOAT_EQ(s.z, 402.0f);
    EXPECT_FLOAT_EQ(s.y, -2.5f);
    EXPECT_EQ(s.nation, 1);
    EXPECT_EQ(s.race, 2);
    EXPECT_EQ(s.classCode, 101);
    EXPECT_EQ(s.hair, 0x0A112233u);
    EXPECT_TRUE(s.profileFlagA);
    EXPECT_FALSE(s.profileFlagB);
    EXPECT_EQ(s.level, 35);
    EXPECT_EQ(s.freeStatPoints, -3);
    EXPECT_EQ(s.maxExp, 50000u);
    EXPECT_EQ(s.exp, 1234u);
    EXPECT_EQ(s.nationalPointsB, 888u);
    EXPECT_EQ(s.clan.id, 15);
    EXPECT_EQ(s.clan.clanType, 3);
    EXPECT_EQ(s.clan.capeId, -1);
    EXPECT_EQ(s.clan.capeBlue, 30);
    EXPECT_EQ(s.clan.lastByte, 99);
    EXPECT_EQ(s.clanName, "Kurtlar");
    EXPECT_EQ(s.maxHp, 900);
    EXPECT_EQ(s.hp, 850);
    EXPECT_EQ(s.mp, 390);
    EXPECT_EQ(s.maxWeight, 5000u);
    EXPECT_EQ(s.baseStats[4], 64u);
    EXPECT_EQ(s.statBonuses[4], 4u);
    EXPECT_EQ(s.combatValueB, 310u);
    EXPECT_EQ(s.resistances[5], 25u);
    EXPECT_EQ(s.zell, 1000000u);
    EXPECT_EQ(s.authority, 1u);
    EXPECT_EQ(s.secondRank, 8u);
    EXPECT_EQ(s.skillPoints[8], 8u);
    EXPECT_EQ(s.premiumPrefix, 1u);
    ASSERT_EQ(s.premiums.size(), 2u);
    EXPECT_EQ(s.premiums[1].kind, 2);
    EXPECT_EQ(s.premiums[1].value, 101);
    EXPECT_EQ(s.activePremium, 2u);
    EXPECT_EQ(s.beginner, 1u);
    EXPECT_EQ(s.leaderPoints, 555u);
    EXPECT_EQ(s.profileBytes[0], 40u);
    EXPECT_EQ(s.profileBytes[9], 49u);
    EXPECT_EQ(s.valetPoints, 250u);
    EXPECT_EQ(s.profileC, 9u);
    EXPECT_EQ(s.profileWide, 0x1122334455667788ull);
    EXPECT_EQ(s.coverTitleId, 31u);
    EXPECT_EQ(s.skillTitleId, 32u);
    EXPECT_EQ(s.profileWord, 0xCAFEu);
    EXPECT_EQ(s.stateFlags, 0x10);

    ASSERT_TRUE(s.items[0]);
    EXPECT_EQ(s.items[0]->id, 389010000u);
    EXPECT_EQ(s.items[0]->durability, 5000);
    EXPECT_EQ(s.items[0]->serial, 4242u);
    EXPECT_EQ(s.items[0]->serialText, "SN-1");
    EXPECT_EQ(s.items[0]->tailValue, 9u);
    EXPECT_TRUE(s.items[14]);
    EXPECT_TRUE(s.items[89]);
    EXPECT_FALSE(s.items[1]);

    const auto bytes = testing::login::myInfoReply({});
    testing::writeSeed("login_messages", "myinfo", std::string(bytes.begin(), bytes.end()));
}

TEST(MyInfoTest, RefusesOutOfPlaceFields) {
    struct Case { const char* label; MyInfoFields fields; std::string error; };
    std::vector<Case> cases;
    auto add = [&](const char* label, auto change, std::string error) {
        MyInfoFields f;
        change(f);
        cases.push_back({label, f, std::move(error)});
    };
    add("markers 2 3 5 4", [](MyInfoFields& f) { f.statMarkers[2] = 5; f.statMarkers[3] = 4; },
        "MYINFO stat field misaligned.");
    add("item end", [](MyInfoFields& f) { f.itemEndByte = 1; }, "MYINFO item end misaligned.");
    add("premiums", [](MyInfoFields& f) { f.premiumCount = 33; }, "Invalid premium entry count.");
    add("name over 20", [](MyInfoFields& f) { f.name = std::string(21, 'a'); }, "Invalid short text length.");
    add("empty name", [](MyInfoFields& f) { f.name.clear(); }, "Invalid MYINFO player values.");
    add("nation 3", [](MyInfoFields& f) { f.nation = 3; }, "Invalid MYINFO player values.");
    add("level 0", [](MyInfoFields& f) { f.level = 0; }, "Invalid MYINFO player values.");
    add("negative max hp", [](MyInfoFields& f) { f.maxHp = -1; }, "Invalid MYINFO player values.");
    add("negative exp", [](MyInfoFields& f) { f.exp = 1ull << 63; }, "Invalid MYINFO player values.");
    add("trailing", [](MyInfoFields& f) { f.trailingBytes = 2; },
        "0x0E paketinde 2 ek byte var; bu alanlar henüz çözümlenmedi.");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QV_EXPECT_PROTOCOL_ERROR(parse(c.fields), c.error, 0);
    }
}

TEST(MyInfoTest, EveryTruncationFailsCleanly) {
    const auto full = testing::login::myInfoReply({});
    for (std::size_t length = 1; length < full.size(); ++length) {
        Reader reader(std::vector<std::uint8_t>(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length)));
        reader.skip(1);
        try {
            readMyInfo(reader, 1);
            ADD_FAILURE() << "accepted a packet cut at " << length;
        } catch (const ProtocolError& e) {
            EXPECT_EQ(e.code, 0);
        }
    }
}

}  // namespace
}  // namespace qv::core::protocol

namespace qv::core::protocol {
namespace {

TEST(ClanBlockTest, ReadsBothForms) {
    struct Case { bool sarvel; std::int32_t clanType; std::int32_t lastByte; };
    for (const Case c : {Case{true, 3, 99}, Case{false, 0, 77}}) {
        Writer w;
        w.u16(15).u8(2).u16(16);
        if (c.sarvel) w.u8(3);
        w.writeString8("Kurtlar").u8(4).u8(5).u16(6).u16(static_cast<std::uint16_t>(-1)).u8(10).u8(20).u8(30);
        if (!c.sarvel) w.u8(0xEE);  // unused in this form
        w.u8(static_cast<std::uint8_t>(c.lastByte));
        Reader reader(w.take());
        const ClanInfo clan = readClanBlock(reader, c.sarvel);
        reader.expectEnd();
        EXPECT_EQ(clan.id, 15);
        EXPECT_EQ(clan.fame, 2);
        EXPECT_EQ(clan.secondId, 16);
        EXPECT_EQ(clan.clanType, c.clanType);
        EXPECT_EQ(clan.name, "Kurtlar");
        EXPECT_EQ(clan.symbolVersion, 6);
        EXPECT_EQ(clan.capeId, -1);
        EXPECT_EQ(clan.capeGreen, 20);
        EXPECT_EQ(clan.lastByte, c.lastByte);
    }
    Writer longName;
    longName.u16(1).u8(0).u16(0).u8(0).writeString8(std::string(65, 'k'));
    Reader reader(longName.take());
    QV_EXPECT_PROTOCOL_ERROR(readClanBlock(reader, true), "Invalid short text length.", 0);
}

}  // namespace
}  // namespace qv::core::protocol
