#include "session/combatoptions/combat_options_state.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/packets/packet_checks.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"

namespace qv::core {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes reply(std::uint8_t layout, std::uint8_t accepted, std::uint16_t serial, std::uint8_t value) {
    protocol::Writer writer;
    writer.u8(0xE9).u8(0x9D).u8(layout).u8(accepted).u16(serial).u8(value);
    return writer.take();
}

bool offer(CombatOptionsState& state, Bytes packet) {
    protocol::Reader reader(std::move(packet));
    const int opcode = reader.u8();
    return state.accept(opcode, reader);
}

TEST(CombatOptionsStateTest, RepliesSettleThePendingRequest) {
    struct Case {
        const char* name;
        bool tpBlockBefore;
        bool pending;
        bool requestedValue;
        Bytes packet;
        bool tpBlockAfter;
        bool pendingAfter;
        const char* statusText;
        std::int32_t revision;
    };
    const std::vector<Case> cases = {
        {"accepted as asked", false, true, true, reply(1, 1, 42, 1), true, false, "", 1},
        {"accepted switching off", true, true, false, reply(1, 1, 42, 0), false, false, "", 1},
        {"refused keeps the option", false, true, true, reply(1, 0, 42, 1), false, false,
         "TP BLOCK change was rejected.", 1},
        {"accepted with another value is a refusal", false, true, true, reply(1, 1, 42, 0), false, false,
         "TP BLOCK change was rejected.", 1},
        {"nothing pending takes the value", false, false, false, reply(1, 1, 42, 1), true, false, "", 1},
        {"foreign serial changes nothing", false, true, true, reply(1, 1, 43, 1), false, true, "old", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CombatOptionsState state(nullptr);
        state.tpBlock = c.tpBlockBefore;
        state.pending = c.pending;
        state.requestedValue = c.requestedValue;
        state.requestSerial = 42;
        state.statusText = "old";
        EXPECT_TRUE(offer(state, c.packet));
        EXPECT_EQ(state.tpBlock, c.tpBlockAfter);
        EXPECT_EQ(state.pending, c.pendingAfter);
        EXPECT_EQ(state.statusText, c.statusText);
        EXPECT_EQ(state.revision, c.revision);
    }
}

TEST(CombatOptionsStateTest, MalformedRepliesThrowAndChangeNothing) {
    Bytes trailing = reply(1, 1, 42, 1);
    trailing.push_back(0);
    const struct {
        const char* name;
        Bytes packet;
        const char* error;
    } cases[] = {
        {"serial 0", reply(1, 1, 0, 1), "Invalid combat options reply"},
        {"layout 2", reply(2, 1, 42, 1), "Invalid combat options reply"},
        {"accepted 2", reply(1, 2, 42, 1), "Invalid combat options reply"},
        {"value 2", reply(1, 1, 42, 2), "Invalid combat options reply"},
        {"short", Bytes{0xE9, 0x9D, 1, 1, 42, 0}, "Eksik protokol paketi."},
        {"trailing byte", trailing, "0xE9 paketinde 1 ek byte var; bu alanlar henüz çözümlenmedi."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CombatOptionsState state(nullptr);
        state.pending = true;
        state.requestedValue = true;
        state.requestSerial = 42;
        QV_EXPECT_PROTOCOL_ERROR(offer(state, c.packet), c.error, 0);
        EXPECT_FALSE(state.tpBlock);
        EXPECT_TRUE(state.pending);
        EXPECT_EQ(state.revision, 0);
    }
}

TEST(CombatOptionsStateTest, OtherPacketsAreNotTaken) {
    CombatOptionsState state(nullptr);
    for (Bytes packet : {Bytes{0xE8, 0x9D, 1, 1, 42, 0, 1}, Bytes{0xE9, 0x9E, 1, 1, 42, 0, 1}, Bytes{0xE9}}) {
        protocol::Reader reader(std::move(packet));
        const int opcode = reader.u8();
        EXPECT_FALSE(state.accept(opcode, reader));
        EXPECT_EQ(reader.position(), 1u);
    }
    EXPECT_EQ(state.revision, 0);
}

}  // namespace
}  // namespace qv::core
