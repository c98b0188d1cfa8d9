#include "protocol/login/login_messages.h"

#include <gtest/gtest.h>

#include "testing/packets/packet_checks.h"
#include "protocol/login/login_fixtures.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"
#include "testing/support/seeds.h"

namespace qv::core::protocol {
namespace {

using testing::login::Bytes;

Reader afterOpcode(Bytes bytes) {
    Reader reader(std::move(bytes));
    reader.skip(1);
    return reader;
}

Server server(const std::string& address, const std::string& name) {
    Server s;
    s.address = address;
    s.name = name;
    s.userCount = 120;
    return s;
}

TEST(ServerListTest, ReadsBothDialects) {
    auto openQv = afterOpcode(testing::login::serverListReply({server("10.1.2.3", "Vezezoz")}, true));
    const auto list = readServerList(openQv, true);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].address, "10.1.2.3");
    EXPECT_EQ(list[0].name, "Vezezoz");
    EXPECT_EQ(list[0].userCount, 120);
    EXPECT_EQ(list[0].value1, 0);

    Server full = server("game.example", "Sarvel");
    full.value1 = 1;
    full.value4 = 4;
    full.flag = 9;
    full.zevadKing = "Kral";
    full.zudazorNotice = std::string(4096, 'n');
    auto sarvel = afterOpcode(testing::login::serverListReply({full, server("h2", "B")}, false));
    const auto two = readServerList(sarvel, false);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].flag, 9);
    EXPECT_EQ(two[0].value4, 4);
    EXPECT_EQ(two[0].zevadKing, "Kral");
    EXPECT_EQ(two[0].zudazorNotice.size(), 4096u);
    testing::writeSeed("login_messages", "server_list_sarvel",
                       std::string(sarvel.bytes().begin(), sarvel.bytes().end()));
}

TEST(ServerListTest, AlternativeAddressReplacesUnlessUnset) {
    auto reader = afterOpcode(testing::login::serverListReply(
        {server("first.host", "A"), server("first.host", "B"), server("first.host", "C")}, false,
        {"0.0.0.0", "10.0.0.9", ""}));
    const auto list = readServerList(reader, false);
    EXPECT_EQ(list[0].address, "first.host");
    EXPECT_EQ(list[1].address, "10.0.0.9");
    EXPECT_EQ(list[2].address, "first.host");
}

TEST(ServerListTest, RefusesMalformedLists) {
    const std::string badEndpoint =
        "Enter a valid game IP/domain and port. Do not use an SQL connection string or URL.";
    struct Case { const char* label; Bytes bytes; bool openQv; std::string error; };
    Bytes wrongNumber = testing::login::serverListReply({}, false);
    wrongNumber[1] = 2;
    Bytes extra = testing::login::serverListReply({}, true);
    extra.push_back(0);
    Writer longAddress;
    longAddress.u8(0xF5).u8(1).u16(254).bytes(std::string(254, 'a'));
    Writer pastEnd;
    pastEnd.u8(0xF5).u8(1).u16(10).bytes("abc");
    const Case cases[] = {
        {"underscore", testing::login::serverListReply({server("my_host", "A")}, true), true, badEndpoint},
        {"url", testing::login::serverListReply({server("http://x", "A")}, true), true, badEndpoint},
        {"leading dot", testing::login::serverListReply({server(".x", "A")}, true), true, badEndpoint},
        {"empty", testing::login::serverListReply({server("", "A")}, true), true, badEndpoint},
        {"request number", wrongNumber, false, "Server list request number mismatch."},
        {"count 0 plus a byte", extra, true, "0xF5 paketinde 1 ek byte var; bu alanlar henüz çözümlenmedi."},
        {"address over 253", longAddress.take(), true, "Invalid text length; the protocol may not match."},
        {"address past end", pastEnd.take(), true, "Invalid text length; the protocol may not match."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto reader = afterOpcode(c.bytes);
        QV_EXPECT_PROTOCOL_ERROR(readServerList(reader, c.openQv), c.error, 0);
    }
}

TEST(CharacterListTest, ReadsSlotsOfBothDialects) {
    using testing::login::sampleSlot;
    auto openQv = afterOpcode(
        testing::login::characterListReply({sampleSlot("Kaan", true), sampleSlot("", true), sampleSlot("Ece", true)}, true));
    const auto slots = readCharacterSlots(openQv, true);
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[0].name, "Kaan");
    EXPECT_EQ(slots[0].hair, 0x07000000u);
    EXPECT_EQ(slots[0].valueG, 6);
    EXPECT_EQ(slots[0].items.size(), 8u);
    EXPECT_EQ(slots[0].items[7].itemNumber, 120007u);
    EXPECT_TRUE(slots[1].name.empty());

    std::vector<CharacterSlot> four{sampleSlot("A", false), sampleSlot("", false), sampleSlot("", false),
                                    sampleSlot("Dora", false)};
    auto sarvel = afterOpcode(testing::login::characterListReply(four, false));
    const auto read = readCharacterSlots(sarvel, false);
    ASSERT_EQ(read.size(), 4u);
    EXPECT_EQ(read[3].name, "Dora");
    EXPECT_EQ(read[3].valueD, 4);
    EXPECT_EQ(read[3].hair, 0x0A112233u);
    EXPECT_EQ(read[3].valueG, 0x1234);
    EXPECT_EQ(read[3].items.size(), 17u);
    testing::writeSeed("login_messages", "character_list_sarvel",
                       std::string(sarvel.bytes().begin(), sarvel.bytes().end()));
}

TEST(CharacterListTest, RefusesMalformedLists) {
    using testing::login::sampleSlot;
    const std::vector<CharacterSlot> four(4, sampleSlot("A", false));
    Bytes subcommand = testing::login::characterListReply(four, false);
    subcommand[1] = 2;
    Bytes result = testing::login::characterListReply(four, false);
    result[2] = 0;
    Bytes longName = testing::login::characterListReply({sampleSlot(std::string(21, 'x'), true)}, true);
    Bytes extra = testing::login::characterListReply(std::vector<CharacterSlot>(3, sampleSlot("A", true)), true);
    extra.push_back(1);
    Bytes shortList = testing::login::characterListReply(std::vector<CharacterSlot>(3, sampleSlot("A", true)), true);
    shortList.pop_back();
    struct Case { const char* label; Bytes bytes; bool openQv; std::string error; };
    const Case cases[] = {
        {"subcommand", subcommand, false, "Character list subcommand mismatch."},
        {"result", result, false, "The server could not provide the character list."},
        {"name over 20", longName, true, "Invalid text length; the protocol may not match."},
        {"trailing", extra, true, "0x0C paketinde 1 ek byte var; bu alanlar henüz çözümlenmedi."},
        {"truncated", shortList, true, "Eksik protokol paketi."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto reader = afterOpcode(c.bytes);
        QV_EXPECT_PROTOCOL_ERROR(readCharacterSlots(reader, c.openQv), c.error, 0);
    }
}

std::string sep() { return std::string("#\0\n", 3); }

TEST(LoginNoticeTest, CutsTheBodyIntoBoxes) {
    struct Case { std::string body; std::vector<NoticeBox> boxes; };
    const Case cases[] = {
        {"<empty>", {}},
        {"A" + sep() + "B#", {{"A", "B"}}},
        {"Bakım" + sep() + "Yarın 10:00#Olay" + sep() + "Çift EXP#C" + sep() + "D#",
         {{"Bakım", "Yarın 10:00"}, {"Olay", "Çift EXP"}, {"C", "D"}}},
    };
    for (const auto& c : cases) {
        auto reader = afterOpcode(testing::login::loginNoticeReply("Duyuru", c.body));
        const auto notice = readLoginNotice(reader);
        EXPECT_EQ(notice.title, "Duyuru");
        ASSERT_EQ(notice.boxes.size(), c.boxes.size());
        for (std::size_t i = 0; i < c.boxes.size(); ++i) {
            EXPECT_EQ(notice.boxes[i].boxTitle, c.boxes[i].boxTitle);
            EXPECT_EQ(notice.boxes[i].boxText, c.boxes[i].boxText);
        }
    }
    auto seed = testing::login::loginNoticeReply("Duyuru", cases[2].body);
    testing::writeSeed("login_messages", "notice", std::string(seed.begin(), seed.end()));
}

TEST(LoginNoticeTest, RefusesBrokenFrames) {
    const std::string box = "A" + sep() + "B#";
    struct Case { std::string body; std::string error; };
    const Case cases[] = {
        {"", "The login notice is empty or invalid."},
        {sep() + "B#", "Login notice title frame mismatch."},
        {"A#B#", "Login notice title frame mismatch."},
        {box + "tail", "Login notice title frame mismatch."},
        {"A" + sep(), "Login notice text frame mismatch."},
        {"A" + sep() + "#", "Login notice text frame mismatch."},
        {"A" + sep() + "B", "Login notice text frame mismatch."},
        {std::string("A\0", 2) + sep() + "B#", "The login notice text has an invalid NUL."},
        {"A" + sep() + std::string("B\0C#", 4), "The login notice text has an invalid NUL."},
        {box + box + box + box, "The login notice exceeds three boxes."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        auto reader = afterOpcode(testing::login::loginNoticeReply("T", c.body));
        QV_EXPECT_PROTOCOL_ERROR(readLoginNotice(reader), c.error, 0);
    }
    Writer longTitle;
    longTitle.u8(0xF6).writeString16(std::string(129, 't')).writeString16("<empty>");
    auto reader = afterOpcode(longTitle.take());
    QV_EXPECT_PROTOCOL_ERROR(readLoginNotice(reader), "Invalid text length; the protocol may not match.", 0);
}

}  // namespace
}  // namespace qv::core::protocol
