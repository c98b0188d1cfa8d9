#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "protocol/feature/alternate_movement.h"
#include "protocol/feature/arena_target.h"
#include "testing/packets/packet_checks.h"
#include "protocol/feature/flash_text.h"
#include "protocol/feature/friend_entry.h"
#include "protocol/feature/market_price.h"
#include "protocol/feature/pm_target_answer.h"
#include "protocol/feature/quest_message.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"
#include "testing/support/seeds.h"

namespace qv::core::protocol {
namespace {

using Bytes = std::vector<std::uint8_t>;

Reader readerOf(Writer& writer) { return Reader(writer.take()); }

// Seeds for the feature message fuzzer: a selector byte naming the reader,
// then the message.
enum Selector : char { kFlash = 2, kPmAnswer = 3, kQuest = 4 };

void seed(const char* name, Selector selector, const Bytes& bytes) {
    qv::testing::writeSeed("feature_messages", name, std::string(1, selector) + std::string(bytes.begin(), bytes.end()));
}

TEST(MarketPriceTest, CountAndPriceHaveUpperBounds) {
    struct Case {
        std::uint16_t count;
        std::uint32_t price;
        bool accepted;
    };
    for (const Case& c : {Case{9999, 2100000000, true}, Case{10000, 1, false}, Case{1, 2100000001, false}}) {
        Writer writer;
        writer.u32(150).u16(c.count).u16(3).u32(c.price);
        Reader reader = readerOf(writer);
        if (c.accepted) {
            const MarketPrice entry = readMarketPrice(reader);
            EXPECT_EQ(entry.count, c.count);
            EXPECT_EQ(entry.price, c.price);
            EXPECT_EQ(entry.value, 3);
        } else {
            QV_EXPECT_PROTOCOL_ERROR(readMarketPrice(reader), "Invalid market price/count", 0);
        }
    }
}

TEST(FriendEntryTest, NameAndStatusAreChecked) {
    Writer good;
    good.writeString16("Aylin").u32(77).u8(3);
    Reader reader = readerOf(good);
    const FriendEntry entry = readFriendEntry(reader);
    EXPECT_EQ(entry.name, "Aylin");
    EXPECT_EQ(entry.number, 77u);
    EXPECT_EQ(entry.status, 3);

    struct Case {
        const char* name;
        std::string text;
        std::uint8_t status;
    };
    for (const Case& c : {Case{"status 2", "Aylin", 2}, Case{"empty name", "", 0},
                          Case{"21-byte name", std::string(21, 'a'), 0}}) {
        SCOPED_TRACE(c.name);
        Writer writer;
        writer.writeString16(c.text).u32(1).u8(c.status);
        Reader bad = readerOf(writer);
        QV_EXPECT_PROTOCOL_ERROR(readFriendEntry(bad), "Invalid friend entry", 0);
    }
}

TEST(FlashTextTest, TextsEndAtAZeroByteWithinTheLimit) {
    Writer writer;
    writer.bytes(std::string(kMaxFlashText, 'a')).u8(0).bytes("\xDE\xFC").u8(0);
    seed("flash_texts", kFlash, writer.data());
    Reader reader = readerOf(writer);
    EXPECT_EQ(readFlashText(reader, kMaxFlashText).size(), kMaxFlashText);
    EXPECT_EQ(readFlashText(reader, kMaxFlashText), "\u015E\u00FC");
    reader.expectEnd();

    struct Case {
        const char* name;
        std::string bytes;
    };
    for (const Case& c : {Case{"4097 bytes", std::string(kMaxFlashText + 1, 'a') + std::string(1, '\0')},
                          Case{"no terminator", "abc"}, Case{"empty packet", ""}}) {
        SCOPED_TRACE(c.name);
        Writer bad;
        bad.bytes(c.bytes);
        Reader badReader = readerOf(bad);
        QV_EXPECT_PROTOCOL_ERROR(readFlashText(badReader, kMaxFlashText), "Eksik flash metni", 0);
        EXPECT_EQ(badReader.position(), 0u);
    }
}

TEST(PmTargetAnswerTest, ReadsAnswersAndRefusesABlockedFoundTarget) {
    Writer found;
    found.u16(1).writeString16("Aylin").u16(0).u8(0);
    seed("pm_target_found", kPmAnswer, found.data());
    Reader reader = readerOf(found);
    const auto answer = readPmTargetAnswer(reader, 1);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->status, 1);
    EXPECT_EQ(answer->name, "Aylin");

    Writer notFound;
    notFound.u16(0).u8(1);
    Reader second = readerOf(notFound);
    EXPECT_EQ(readPmTargetAnswer(second, 1)->status, 0);

    Writer otherSubcode;
    otherSubcode.u16(0);
    Reader third = readerOf(otherSubcode);
    EXPECT_FALSE(readPmTargetAnswer(third, 2).has_value());
    EXPECT_EQ(third.position(), 0u);

    Writer blocked;
    blocked.u16(1).writeString16("Aylin").u16(0).u8(2);
    Reader fourth = readerOf(blocked);
    QV_EXPECT_PROTOCOL_ERROR(readPmTargetAnswer(fourth, 1), "Invalid PM privacy reply", 0);

    Writer trailing;
    trailing.u16(0).u8(1).u8(9);
    Reader fifth = readerOf(trailing);
    EXPECT_THROW(readPmTargetAnswer(fifth, 1), ProtocolError);
}

TEST(QuestMessageTest, StateTableCountIsBoundedBeforeReading) {
    Writer table;
    table.u16(2).u16(100).u8(1).u16(101).u8(3);
    Bytes questSeed{QuestMessage::kStateTable};
    questSeed.insert(questSeed.end(), table.data().begin(), table.data().end());
    seed("quest_table", kQuest, questSeed);
    Reader reader = readerOf(table);
    const QuestMessage message = readQuestMessage(reader, QuestMessage::kStateTable);
    ASSERT_EQ(message.states.size(), 2u);
    EXPECT_EQ(message.states[1].quest, 101);
    EXPECT_EQ(message.states[1].state, 3);

    Writer tooMany;
    tooMany.u16(4097);
    Reader bad = readerOf(tooMany);
    QV_EXPECT_PROTOCOL_ERROR(readQuestMessage(bad, QuestMessage::kStateTable), "Invalid quest count", 0);
    EXPECT_EQ(bad.position(), 2u);
}

TEST(QuestMessageTest, KillCountersAndGroups) {
    Writer all;
    all.u8(1).u16(300).u16(1).u16(2).u16(3).u16(4);
    Reader first = readerOf(all);
    const QuestMessage counters = readQuestMessage(first, QuestMessage::kKillCounters);
    EXPECT_EQ(counters.quest, 300);
    EXPECT_EQ(counters.counters[3], 4);

    for (std::uint8_t group : {std::uint8_t{0}, std::uint8_t{5}}) {
        Writer one;
        one.u8(2).u16(300).u8(group).u16(9);
        Reader bad = readerOf(one);
        QV_EXPECT_PROTOCOL_ERROR(readQuestMessage(bad, QuestMessage::kKillCounters), "Invalid quest group", 0);
    }

    Writer value;
    value.u32(123456);
    Reader third = readerOf(value);
    EXPECT_EQ(readQuestMessage(third, QuestMessage::kValue).value, 123456u);

    Writer skipped;
    skipped.u16(1).bytes("12345");
    Reader fourth = readerOf(skipped);
    readQuestMessage(fourth, QuestMessage::kSkipped);
    EXPECT_EQ(fourth.remaining(), 0u);
}

TEST(ArenaTargetTest, KindAndCoordinatesAreBounded) {
    std::vector<ArenaTarget> targets;
    Writer writer;
    writer.u16(2560).u16(15);
    Reader reader = readerOf(writer);
    readArenaTarget(reader, 2, targets);
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_FLOAT_EQ(targets[0].x, 256.0f);
    EXPECT_FLOAT_EQ(targets[0].z, 1.5f);

    struct Case {
        std::uint8_t kind;
        std::uint16_t x;
        std::uint16_t z;
    };
    for (const Case& c : {Case{3, 0, 0}, Case{0, 2561, 0}, Case{1, 0, 2561}}) {
        Writer bad;
        bad.u16(c.x).u16(c.z);
        Reader badReader = readerOf(bad);
        QV_EXPECT_PROTOCOL_ERROR(readArenaTarget(badReader, c.kind, targets), "Invalid Redod Ozera target", 0);
    }
    EXPECT_EQ(targets.size(), 1u);
}

TEST(AlternateMovementTest, WrapsOnlyMovementPackets) {
    struct Case {
        Bytes packet;
        Bytes expected;
    };
    const Case cases[] = {
        {{0x06, 0xAA, 0xBB}, {0x97, 0x02, 1, 0xAA, 0xBB}},
        {{0x09}, {0x97, 0x02, 2}},
        {{0x08, 0x01}, {0x97, 0x02, 3, 0x01}},
        {{0x31, 0x05, 0x06}, {0x97, 0x02, 4, 0x05, 0x06}},
        {{0x07, 0x01}, {0x07, 0x01}},
        {{}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(wrapAlternateMovement(c.packet), c.expected);
}

TEST(AlternateMovementTest, SenderWrapsOnlyInThePlainAlternateMode) {
    struct Case {
        const char* what;
        MovementSendMode mode;
        bool wrapped;
    };
    const Case cases[] = {
        {"alternate mode", {true, false, false, -1}, true},
        {"normal mode", {false, false, false, -1}, false},
        {"second mode flag", {true, true, false, -1}, false},
        {"captured sender", {true, false, true, -1}, false},
        {"captured value", {true, false, false, 0}, false},
    };
    const Bytes move{0x06, 0x10, 0x20};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Bytes> sent;
        sendPrepared(move, c.mode, [&sent](const Bytes& packet) { sent.push_back(packet); });
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], c.wrapped ? Bytes({0x97, 0x02, 1, 0x10, 0x20}) : move);
    }
}

}  // namespace
}  // namespace qv::core::protocol
