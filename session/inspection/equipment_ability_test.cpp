#include "session/inspection/equipment_ability.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/errors/protocol_error.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"
#include "testing/packets/packet_checks.h"
#include "testing/support/seeds.h"

namespace qv::core {
namespace {

constexpr std::uint32_t kPlayer = 500;
constexpr std::uint32_t kSerial = 9;

// Every field of one reply, set to a valid found reply.
struct ReplySpec {
    std::uint8_t subOpcode = 0x07;
    std::uint8_t version = 1;
    std::uint32_t playerId = kPlayer;
    std::uint32_t serial = kSerial;
    std::uint8_t result = 0;
    std::string name = "Arel";
    std::uint8_t appearance1 = 2;
    std::uint8_t appearance2 = 3;
    std::uint16_t appearance3 = 40;
    std::uint8_t appearance4 = 4;
    std::uint8_t appearance5 = 5;
    std::uint8_t slotCount = 23;
    std::vector<std::uint8_t> slotNumbers = defaultSlots();
    std::uint8_t buffCount = 2;
    std::vector<std::uint32_t> buffs{3001, 3002};
    std::vector<std::uint8_t> trailing;

    static std::vector<std::uint8_t> defaultSlots() {
        std::vector<std::uint8_t> numbers;
        for (std::uint8_t n = 0; n <= 13; ++n) numbers.push_back(n);
        for (std::uint8_t n = 42; n <= 50; ++n) numbers.push_back(n);
        return numbers;
    }
};

std::vector<std::uint8_t> build(const ReplySpec& spec) {
    protocol::Writer writer;
    writer.u8(0x98).u8(spec.subOpcode).u8(spec.version).u32(spec.playerId).u32(spec.serial).u8(spec.result);
    if (spec.result == 0) {
        writer.writeString8(spec.name).u8(spec.appearance1).u8(spec.appearance2).u16(spec.appearance3);
        writer.u8(spec.appearance4).u32(0xA1A2A3A4).u8(spec.appearance5).u8(66);
        for (std::uint32_t value : {10u, 20u, 30u, 40u}) writer.u32(value);
        for (std::uint16_t stat = 0; stat < 5; ++stat) writer.u16(100 + stat).u16(static_cast<std::uint16_t>(-3));
        for (std::uint16_t value = 0; value < 6; ++value) writer.u16(value + 1);
        writer.u8(spec.slotCount);
        for (std::uint8_t number : spec.slotNumbers) {
            const std::uint32_t item = number == 13 ? 0 : 700000 + number;
            writer.u8(number).u32(item).u16(static_cast<std::uint16_t>(900 + number)).u8(7).u32(number * 2u);
        }
        writer.u8(spec.buffCount);
        for (std::uint32_t buff : spec.buffs) writer.u32(buff);
    }
    for (std::uint8_t byte : spec.trailing) writer.u8(byte);
    return writer.take();
}

// Feeds a whole packet the way the dispatcher does: opcode read first.
bool feed(EquipmentAbility& ability, std::vector<std::uint8_t> packet, double serverTime) {
    protocol::Reader reader(std::move(packet));
    const int opcode = reader.u8();
    return ability.accept(opcode, reader, serverTime);
}

struct EquipmentAbilityTest : ::testing::Test {
    EquipmentAbilityTest() {
        ability.requestedId = kPlayer;
        ability.requestedSerial = kSerial;
        ability.requestedName = "Arel";
        ability.replyDeadline = 50.0;
        ability.statusText = "Inspecting";
        ability.current = previous;
    }

    void expectUnchanged() const {
        EXPECT_EQ(ability.revision, 0);
        EXPECT_EQ(ability.replyDeadline, 50.0);
        EXPECT_EQ(ability.statusText, "Inspecting");
        EXPECT_EQ(ability.current, previous);
    }

    std::vector<std::vector<std::uint8_t>> sent;
    EquipmentAbility ability{[this](const std::vector<std::uint8_t>& packet) { sent.push_back(packet); }};
    std::shared_ptr<const EquipmentAbility::Data> previous = std::make_shared<const EquipmentAbility::Data>();
};

TEST_F(EquipmentAbilityTest, OtherPacketsAreNotReadAtAll) {
    struct Case {
        const char* name;
        int opcode;
        std::vector<std::uint8_t> body;
    };
    const Case cases[] = {
        {"other opcode", 0x97, {0x07, 0x01}},
        {"other sub-opcode", 0x98, {0x05, 0x01}},
        {"empty body", 0x98, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        protocol::Reader reader(std::vector<std::uint8_t>(c.body));
        EXPECT_FALSE(ability.accept(c.opcode, reader, 10.0));
        EXPECT_EQ(reader.position(), 0u);
    }
    expectUnchanged();
}

TEST_F(EquipmentAbilityTest, FoundReplyIsPublished) {
    const std::vector<std::uint8_t> packet = build(ReplySpec{});
    qv::testing::writeSeed("equipment_ability", "found", std::string(packet.begin() + 1, packet.end()));
    ASSERT_TRUE(feed(ability, packet, 49.9));

    EXPECT_EQ(ability.revision, 1);
    EXPECT_EQ(ability.replyDeadline, 0.0);
    EXPECT_TRUE(ability.statusText.empty());
    ASSERT_NE(ability.current, nullptr);
    ASSERT_NE(ability.current, previous);
    const EquipmentAbility::Data& data = *ability.current;
    EXPECT_EQ(data.playerId, kPlayer);
    EXPECT_EQ(data.serial, kSerial);
    EXPECT_EQ(data.name, "Arel");
    EXPECT_EQ(data.appearance, (std::array<std::int32_t, 5>{2, 3, 40, 4, 5}));
    EXPECT_EQ(data.valueA, 0xA1A2A3A4u);
    EXPECT_EQ(data.valueB, 66);
    EXPECT_EQ(data.valuesC[3], 40u);
    EXPECT_EQ(data.stats[4].base, 104);
    EXPECT_EQ(data.stats[4].bonus, -3);
    EXPECT_EQ(data.resistances[5], 6);
    EXPECT_TRUE(data.slots[0].present);
    EXPECT_EQ(data.slots[0].itemId, 700000);
    EXPECT_FALSE(data.slots[13].present);
    EXPECT_FALSE(data.slots[14].present);
    EXPECT_EQ(data.slots[14].itemId, 0);
    EXPECT_EQ(data.slots[50].itemId, 700050);
    EXPECT_EQ(data.slots[50].durability, 950);
    EXPECT_EQ(data.slots[50].level, 7);
    EXPECT_EQ(data.slots[50].valueA, 100);
    EXPECT_EQ(data.buffs, (std::vector<std::uint32_t>{3001, 3002}));
    EXPECT_TRUE(sent.empty());
}

TEST_F(EquipmentAbilityTest, RefusalsDropTheShownInspection) {
    struct Case {
        std::uint8_t result;
        const char* text;
    };
    for (const Case& c : {Case{1, "Oyuncu ayrıntıları kullanılamıyor"}, Case{2, "Biraz bekleyip yeniden incele"}}) {
        SCOPED_TRACE(c.text);
        ability.replyDeadline = 50.0;
        ability.current = previous;
        ReplySpec spec;
        spec.result = c.result;
        const int before = ability.revision;
        ASSERT_TRUE(feed(ability, build(spec), 20.0));
        EXPECT_EQ(ability.revision, before + 1);
        EXPECT_EQ(ability.replyDeadline, 0.0);
        EXPECT_EQ(ability.current, nullptr);
        EXPECT_EQ(ability.statusText, c.text);
    }
}

TEST_F(EquipmentAbilityTest, RepliesToAnotherRequestAreConsumedAndIgnored) {
    struct Case {
        const char* name;
        std::function<void(EquipmentAbility&, ReplySpec&, double&)> change;
    };
    const Case cases[] = {
        {"after the deadline", [](EquipmentAbility&, ReplySpec&, double& time) { time = 50.0; }},
        {"nothing pending", [](EquipmentAbility& a, ReplySpec&, double&) { a.replyDeadline = 0.0; }},
        {"other serial", [](EquipmentAbility&, ReplySpec& s, double&) { s.serial = kSerial + 1; }},
        {"other player", [](EquipmentAbility&, ReplySpec& s, double&) { s.playerId = kPlayer + 1; }},
        {"no serial asked", [](EquipmentAbility& a, ReplySpec&, double&) { a.requestedSerial = -1; }},
        {"busy, other serial", [](EquipmentAbility&, ReplySpec& s, double&) { s.serial = 1, s.result = 2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EquipmentAbility fresh(nullptr);
        fresh.requestedId = kPlayer;
        fresh.requestedSerial = kSerial;
        fresh.requestedName = "Arel";
        fresh.replyDeadline = 50.0;
        fresh.statusText = "Inspecting";
        fresh.current = previous;
        ReplySpec spec;
        double time = 10.0;
        c.change(fresh, spec, time);
        const double deadline = fresh.replyDeadline;
        EXPECT_TRUE(feed(fresh, build(spec), time));
        EXPECT_EQ(fresh.revision, 0);
        EXPECT_EQ(fresh.replyDeadline, deadline);
        EXPECT_EQ(fresh.statusText, "Inspecting");
        EXPECT_EQ(fresh.current, previous);
    }
}

TEST_F(EquipmentAbilityTest, MalformedRepliesThrowAndChangeNothing) {
    struct Case {
        const char* text;
        std::function<void(ReplySpec&)> change;
    };
    std::vector<std::uint8_t> fourteenFirst = ReplySpec::defaultSlots();
    fourteenFirst[14] = 14;
    std::vector<std::uint8_t> swapped = ReplySpec::defaultSlots();
    std::swap(swapped[0], swapped[1]);
    const Case cases[] = {
        {"Equipment ability version", [](ReplySpec& s) { s.version = 2; }},
        {"Equipment ability identity", [](ReplySpec& s) { s.playerId = 0; }},
        {"Equipment ability identity", [](ReplySpec& s) { s.result = 3; }},
        {"Equipment ability appearance", [](ReplySpec& s) { s.name.clear(); }},
        {"Equipment ability appearance", [](ReplySpec& s) { s.appearance1 = 0; }},
        {"Equipment ability appearance", [](ReplySpec& s) { s.appearance1 = 3; }},
        {"Equipment ability appearance", [](ReplySpec& s) { s.appearance3 = 0; }},
        {"Equipment ability appearance", [](ReplySpec& s) { s.appearance5 = 0; }},
        {"Equipment ability slot count", [](ReplySpec& s) { s.slotCount = 22; }},
        {"Equipment ability slot order", [&](ReplySpec& s) { s.slotNumbers = fourteenFirst; }},
        {"Equipment ability slot order", [&](ReplySpec& s) { s.slotNumbers = swapped; }},
        {"Equipment ability buff count", [](ReplySpec& s) { s.buffCount = 65, s.buffs.assign(65, 1); }},
        {"Equipment ability buff identity", [](ReplySpec& s) { s.buffs = {3001, 0}; }},
        {"Equipment ability buff identity", [](ReplySpec& s) { s.buffs = {3001, 3001}; }},
        {"Eksik protokol paketi.", [](ReplySpec& s) { s.buffCount = 3; }},
        {"Equipment ability slot order", [](ReplySpec& s) { s.slotNumbers.pop_back(); }},
        {"Equipment ability owner", [](ReplySpec& s) { s.name = "arel"; }},
    };
    int seed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ReplySpec spec;
        c.change(spec);
        const std::vector<std::uint8_t> packet = build(spec);
        qv::testing::writeSeed("equipment_ability", "refused-" + std::to_string(seed++),
                               std::string(packet.begin() + 1, packet.end()));
        QV_EXPECT_PROTOCOL_ERROR(feed(ability, packet, 10.0), c.text, 0);
        expectUnchanged();
    }
}

TEST_F(EquipmentAbilityTest, NothingMayFollowTheReply) {
    for (std::uint8_t result : {0, 1, 2}) {
        SCOPED_TRACE(static_cast<int>(result));
        ReplySpec spec;
        spec.result = result;
        spec.trailing = {0x00};
        EXPECT_THROW(feed(ability, build(spec), 10.0), protocol::ProtocolError);
        expectUnchanged();
    }
}

TEST_F(EquipmentAbilityTest, LongestNameAndMostBuffsAreAccepted) {
    ReplySpec spec;
    spec.name = std::string(28, 'N');
    ability.requestedName = spec.name;
    spec.buffCount = 64;
    spec.buffs.clear();
    for (std::uint32_t buff = 1; buff <= 64; ++buff) spec.buffs.push_back(buff);
    ASSERT_TRUE(feed(ability, build(spec), 10.0));
    ASSERT_NE(ability.current, nullptr);
    EXPECT_EQ(ability.current->buffs.size(), 64u);

    spec.name = std::string(29, 'N');
    ability.replyDeadline = 50.0;
    EXPECT_THROW(feed(ability, build(spec), 10.0), protocol::ProtocolError);
}

}  // namespace
}  // namespace qv::core
