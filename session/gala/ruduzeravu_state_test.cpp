#include "session/gala/ruduzeravu_state.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "testing/packets/packet_checks.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"
#include "session/gamelog/game_log_test_support.h"
#include "session/services/state_services.h"

namespace qv::core {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::pair<std::string, std::uint32_t>>;
constexpr std::uint32_t kRed = 0xFFFF3B3Bu;
constexpr std::uint32_t kGold = 0xFFFFD959u;

Bytes gala(std::initializer_list<std::uint8_t> body) {
    Bytes packet{0xE9, 0xE0};
    packet.insert(packet.end(), body);
    return packet;
}

Bytes announced(std::uint8_t prepare, std::uint8_t joinClass, std::uint32_t seconds) {
    protocol::Writer writer;
    writer.u8(0xE9).u8(0xE0).u8(2).u8(prepare).u8(joinClass).u32(seconds).u16(1).u16(2).u16(3).u16(4);
    return writer.take();
}

Bytes waitResult(std::uint8_t kind, std::uint32_t seconds) {
    protocol::Writer writer;
    writer.u8(0xE9).u8(0xE0).u8(kind).u8(7).u32(seconds);
    return writer.take();
}

class RuduzeravuStateTest : public ::testing::Test {
protected:
    RuduzeravuStateTest() : gala_([this](const Bytes& bytes) { sent.push_back(bytes); }) {
        services.log = &log;
        gala_.services = &services;
        gala_.eventBase = 41;
    }

    bool offer(Bytes packet, double serverTime = 100.0, std::int32_t* owner = nullptr,
               std::uint64_t* end = nullptr) {
        protocol::Reader reader(std::move(packet));
        const bool taken = gala_.accept(reader.u8(), reader, serverTime, owner);
        if (end != nullptr) *end = reader.position();
        return taken;
    }

    Lines lines() const {
        return test::textAndColourOf(log);
    }

    GameLog log;
    StateServices services;
    std::vector<Bytes> sent;
    RuduzeravuState gala_;
};

TEST_F(RuduzeravuStateTest, OtherPacketsAreNotTaken) {
    const Bytes others[] = {{0xE9, 0xE1, 0x02}, {0xE9}, {0xE8, 0xE0, 0x05}};
    for (const Bytes& packet : others) {
        std::uint64_t end = 0;
        EXPECT_FALSE(offer(packet, 1.0, nullptr, &end));
        EXPECT_EQ(end, 1u);
    }
}

TEST_F(RuduzeravuStateTest, AnnouncedStartedScoredAndEnded) {
    gala_.event.scoreA = 99;
    gala_.event.classMask = 3;
    EXPECT_TRUE(offer(announced(1, 0xFF, 60), 1000.0));
    const RuduzeravuState::Data& event = gala_.event;
    EXPECT_TRUE(event.active);
    EXPECT_TRUE(event.preparing);
    EXPECT_EQ(event.chosenClass, -1);
    EXPECT_EQ(event.baseValue, 41);
    EXPECT_DOUBLE_EQ(event.startsAt, 1060.0);
    EXPECT_EQ(event.classMask, 15);
    EXPECT_EQ((std::vector<int>{event.scoreA, event.scoreB, event.scoreC, event.scoreD}),
              (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(event.eventSerial, 1);
    EXPECT_EQ(event.revision, 1);
    EXPECT_TRUE(event.statusText.empty());
    EXPECT_EQ(gala_.published.revision, 1);
    EXPECT_EQ(log.size(), 0u);

    EXPECT_TRUE(offer(gala({3, 30, 0, 0, 0}), 1010.0));
    EXPECT_FALSE(event.preparing);
    EXPECT_DOUBLE_EQ(event.startsAt, 1040.0);
    EXPECT_EQ(event.eventSerial, 2);
    EXPECT_EQ(event.statusText, "Etkinlik başladı. Bol şans!");
    EXPECT_FALSE(event.statusIsError);

    EXPECT_TRUE(offer(gala({4, 1, 0x10, 0x00, 0x20, 0x01})));
    EXPECT_EQ(event.scoreC, 16);
    EXPECT_EQ(event.scoreD, 288);
    EXPECT_EQ(event.scoreA, 1);

    EXPECT_TRUE(offer(gala({12, 1, 31})));
    EXPECT_EQ(event.classMask, 31);

    EXPECT_TRUE(offer(gala({5})));
    EXPECT_FALSE(event.active);
    EXPECT_EQ(event.scoreC, 0);
    EXPECT_EQ(event.classMask, 15);
    EXPECT_EQ(event.eventSerial, 2);
    EXPECT_EQ(event.statusText, "Fun Class Event sona erdi.");
    EXPECT_EQ(gala_.published.statusText, "Fun Class Event sona erdi.");
    EXPECT_EQ(lines(), (Lines{{"Etkinlik başladı. Bol şans!", kGold}, {"Fun Class Event sona erdi.", kGold}}));
    EXPECT_TRUE(sent.empty());
}

TEST_F(RuduzeravuStateTest, AnnouncementWithoutPreparationStartsAtOnce) {
    EXPECT_TRUE(offer(announced(0, 4, 0)));
    EXPECT_EQ(gala_.event.chosenClass, 4);
    EXPECT_EQ(gala_.event.statusText, "Etkinlik başladı. Bol şans!");
    EXPECT_EQ(lines(), (Lines{{"Etkinlik başladı. Bol şans!", kGold}}));
}

TEST_F(RuduzeravuStateTest, PacketsWithoutAnEventAreConsumedAndIgnored) {
    const Bytes packets[] = {gala({4, 0, 1, 0, 2, 0}), gala({3, 1, 0, 0, 0}), gala({5}), gala({12, 1, 7}),
                             gala({0, 6, 2})};
    for (const Bytes& packet : packets) {
        std::uint64_t end = 0;
        EXPECT_TRUE(offer(packet, 1.0, nullptr, &end));
        EXPECT_EQ(end, packet.size());
    }
    EXPECT_EQ(gala_.event.revision, 0);
    EXPECT_EQ(gala_.event.scoreA, 0);
    EXPECT_EQ(log.size(), 0u);
}

TEST_F(RuduzeravuStateTest, HotbarOwnerIsOnlyHandedBack) {
    std::int32_t owner = -1;
    EXPECT_TRUE(offer(gala({11, 1}), 1.0, &owner));
    EXPECT_EQ(owner, 1);
    EXPECT_TRUE(offer(gala({11, 0}), 1.0, nullptr));
    EXPECT_EQ(gala_.event.revision, 0);
}

TEST_F(RuduzeravuStateTest, IgnoredSubOpcodesAreSkippedWhole) {
    const Bytes packets[] = {gala({6, 1, 2, 3}), gala({10}), gala({13, 9, 9}), gala({255})};
    for (const Bytes& packet : packets) {
        std::uint64_t end = 0;
        EXPECT_TRUE(offer(packet, 1.0, nullptr, &end));
        EXPECT_EQ(end, packet.size());
    }
}

TEST_F(RuduzeravuStateTest, ChoiceResults) {
    struct Case {
        Bytes packet;
        const char* text;
        bool refusal;
        double classChangeAt;
        double nationChangeAt;
    };
    const Case cases[] = {
        {gala({0, 6, 3}), "Sınıf seçimi uygulandı.", false, 115.0, 0.0},
        {gala({1, 6}), "Ulus seçimi uygulandı.", false, 0.0, 115.0},
        {waitResult(1, 90), "90 saniye sonra tekrar değiştirebilirsiniz.", true, 0.0, 190.0},
        {waitResult(0, 12), "12 saniye sonra tekrar değiştirebilirsiniz.", true, 112.0, 0.0},
        {gala({0, 8}), "Seçiminizde değişiklik yok.", true, 105.0, 0.0},
        {gala({0, 9}), "Zaten bu sınıftasınız; farklı bir sınıf seçin.", true, 105.0, 0.0},
        {gala({1, 10}), "Zaten bu ulustasınız; farklı bir ulus seçin.", true, 0.0, 105.0},
        {gala({1, 2}), "Seçim uygulanamadı.", true, 0.0, 105.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GameLog caseLog;
        services.log = &caseLog;
        ASSERT_TRUE(offer(announced(1, 1, 60), 50.0));
        gala_.event.pendingChoice = c.packet[2];
        gala_.event.lastChoiceAt = 95.0;
        EXPECT_TRUE(offer(c.packet, 100.0));
        const RuduzeravuState::Data& event = gala_.event;
        EXPECT_EQ(event.statusText, c.text);
        EXPECT_EQ(event.statusIsError, c.refusal);
        EXPECT_EQ(event.pendingChoice, RuduzeravuState::kNoChoice);
        EXPECT_EQ(event.lastChoiceAt, -9.0);
        EXPECT_DOUBLE_EQ(event.classChangeAt, c.classChangeAt);
        EXPECT_DOUBLE_EQ(event.nationChangeAt, c.nationChangeAt);
        EXPECT_EQ(event.chosenClass, c.packet == gala({0, 6, 3}) ? 3 : 1);
        ASSERT_EQ(caseLog.size(), 1u);
        EXPECT_EQ(caseLog.lines().back().text, c.text);
        EXPECT_EQ(caseLog.lines().back().colour, c.refusal ? kRed : kGold);
    }
    services.log = &log;
}

TEST_F(RuduzeravuStateTest, ChoiceResultForAnotherKindKeepsThePendingChoice) {
    ASSERT_TRUE(offer(announced(1, 1, 60)));
    gala_.event.pendingChoice = RuduzeravuState::kClassChoice;
    gala_.event.lastChoiceAt = 95.0;
    EXPECT_TRUE(offer(gala({1, 6})));
    EXPECT_EQ(gala_.event.pendingChoice, RuduzeravuState::kClassChoice);
    EXPECT_EQ(gala_.event.lastChoiceAt, 95.0);
}

TEST_F(RuduzeravuStateTest, MalformedPacketsChangeNothing) {
    ASSERT_TRUE(offer(announced(1, 2, 60)));
    const RuduzeravuState::Data before = gala_.event;
    struct Case {
        Bytes packet;
        const char* text;
    };
    const Case cases[] = {
        {gala({0, 6, 5}), "Gala class response"},
        {announced(2, 1, 0), "Gala prepare flag"},
        {announced(0, 5, 0), "Gala join class"},
        {announced(0, 0xFE, 0), "Gala join class"},
        {gala({4, 2, 0, 0, 0, 0}), "Gala score kind"},
        {gala({11, 2}), "Gala hotbar owner"},
        {gala({12, 2, 1}), "Gala class availability version"},
        {gala({12, 1, 32}), "Gala class availability mask"},
        {gala({4, 0, 1, 0, 2}), "Eksik protokol paketi."},
        {gala({1, 7, 1, 0}), "Eksik protokol paketi."},
        {gala({}), "Eksik protokol paketi."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        protocol::Reader reader{Bytes(c.packet)};
        const int opcode = reader.u8();
        std::int32_t owner = -1;
        QV_EXPECT_PROTOCOL_ERROR(gala_.accept(opcode, reader, 100.0, &owner), c.text, 0);
        EXPECT_EQ(reader.position(), 1u);
        EXPECT_EQ(owner, -1);
        EXPECT_EQ(gala_.event.revision, before.revision);
        EXPECT_EQ(gala_.event.chosenClass, before.chosenClass);
        EXPECT_EQ(gala_.event.classMask, before.classMask);
        EXPECT_EQ(gala_.event.eventSerial, before.eventSerial);
    }
    EXPECT_EQ(log.size(), 0u);
}

TEST(RuduzeravuStateAlone, PostsNothingWithTheDefaultServices) {
    RuduzeravuState gala([](const Bytes&) {});
    protocol::Reader reader(announced(0, 1, 5));
    EXPECT_TRUE(gala.accept(reader.u8(), reader, 1.0, nullptr));
    EXPECT_EQ(gala.event.statusText, "Etkinlik başladı. Bol şans!");
}

}  // namespace
}  // namespace qv::core
