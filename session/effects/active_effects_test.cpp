#include "session/effects/active_effects.h"

#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/snapshot/snapshot.h"

namespace qv::core {
namespace {

constexpr std::int32_t kOwnId = 1234;
constexpr std::int32_t kOtherId = 777;
constexpr double kNow = 1000.0;

std::shared_ptr<const EffectSpec> spec(std::int32_t id, std::int32_t kind, std::int32_t type,
                                       std::int32_t duration, bool flag = false) {
    auto row = std::make_shared<EffectSpec>();
    row->id = id;
    row->kind = kind;
    row->type = type;
    row->durationSeconds = duration;
    row->flag = flag;
    return row;
}

// A 0x31 effect packet: element 1 the action, 2 the effect id, 3 the source,
// 4 the target, 5 the end type, 6 the start flag, 8 the duration.
std::vector<std::int32_t> effectPacket(std::int32_t action, std::int32_t effectId, std::int32_t target,
                                       std::int32_t duration = 0, std::int32_t endType = 0,
                                       std::int32_t startFlag = 1, std::size_t size = 12) {
    std::vector<std::int32_t> v(size, 0);
    v[0] = 0x31;
    v[1] = action;
    v[2] = effectId;
    v[3] = 55;
    v[4] = target;
    v[5] = endType;
    v[6] = startFlag;
    if (size > 8) v[8] = duration;
    return v;
}

class ActiveEffectsTest : public ::testing::Test {
protected:
    ActiveEffectsTest() {
        effects.specs = {
            {10, spec(10, 1, 0, 30)},           // plain timed effect, key -10
            {11, spec(11, 4, 5, 60)},           // buff of type 5
            {12, spec(12, 4, 6, 60)},           // buff type that needs its own duration
            {13, spec(13, 4, 5, 90)},           // another buff of type 5
            {20, spec(20, 9, 1, 100)},          // stances
            {21, spec(21, 9, 2, 100)},
            {22, spec(22, 9, 3, 100)},
            {30, spec(30, 6, 0, 100)},          // duration comes from the packet
            {40, spec(40, 3, 100, 50)},
            {41, spec(41, 3, 100, 50)},
            {110762, spec(110762, 4, 20, 0)},
            {50, spec(50, 1, 0, 604800)},
            {51, spec(51, 1, 0, 604801)},
        };
        snapshot.id = kOwnId;
        snapshot.hp = 100;
        snapshot.inWorld = true;
    }

    ActiveEffects::EffectPtr start(std::int32_t effectId, std::int32_t duration = 0, double at = kNow) {
        return effects.accept(effectPacket(3, effectId, kOwnId, duration), snapshot, at);
    }

    std::vector<std::int32_t> keys() const {
        std::vector<std::int32_t> result;
        for (const auto& entry : effects.effects) result.push_back(entry.first);
        return result;
    }

    ActiveEffects effects;
    Snapshot snapshot;
};

TEST_F(ActiveEffectsTest, StartsAnEffectUnderItsKey) {
    const auto effect = start(10);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->serial, 1);
    EXPECT_EQ(effect->sourceId, 55);
    EXPECT_DOUBLE_EQ(effect->expiresAt, kNow + 30);
    EXPECT_DOUBLE_EQ(effect->markAt, 0.0);
    EXPECT_FALSE(effect->marked);
    ASSERT_NE(start(11, 45), nullptr);
    ASSERT_NE(start(20), nullptr);
    EXPECT_EQ(keys(), (std::vector<std::int32_t>{-10, 5, 901}));
    EXPECT_DOUBLE_EQ(effects.find(5)->expiresAt, kNow + 45);
}

TEST_F(ActiveEffectsTest, AStartUnderAnExistingKeyReplacesItInPlace) {
    start(11);
    start(10);
    const auto replacement = start(13);
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(keys(), (std::vector<std::int32_t>{5, -10}));
    EXPECT_EQ(effects.find(5), replacement);
    EXPECT_EQ(replacement->serial, 3);
}

TEST_F(ActiveEffectsTest, StartRules) {
    struct Case {
        const char* name;
        std::vector<std::int32_t> packet;
        std::int32_t hp;
        bool inWorld;
        bool starts;
        double expiresAt;
    };
    const Case cases[] = {
        {"seven days", effectPacket(3, 50, kOwnId), 100, true, true, kNow + 604800},
        {"a second more", effectPacket(3, 51, kOwnId), 100, true, false, 0},
        {"another character", effectPacket(3, 10, kOtherId), 100, true, false, 0},
        {"dead", effectPacket(3, 10, kOwnId), 0, true, false, 0},
        {"unknown definition", effectPacket(3, 99, kOwnId), 100, true, false, 0},
        {"buff without start flag", effectPacket(3, 11, kOwnId, 0, 0, 0), 100, true, false, 0},
        {"negative duration", effectPacket(3, 10, kOwnId, -1), 100, true, false, 0},
        {"type 6 without duration", effectPacket(3, 12, kOwnId), 100, true, false, 0},
        {"type 6 with duration", effectPacket(3, 12, kOwnId, 15), 100, true, true, kNow + 15},
        {"type 6 short packet", effectPacket(3, 12, kOwnId, 15, 0, 1, 8), 100, true, false, 0},
        {"kind 6 takes its duration", effectPacket(3, 30, kOwnId, 25), 100, true, true, kNow + 25},
        {"kind 6 without duration", effectPacket(3, 30, kOwnId), 100, true, false, 0},
        {"plain effect ignores element 8", effectPacket(3, 10, kOwnId, 500), 100, true, true, kNow + 30},
        {"explicit buff", effectPacket(3, 110762, kOwnId, 40), 100, true, true, kNow + 40},
        {"explicit buff outside the world", effectPacket(3, 110762, kOwnId, 40), 100, false, false, 0},
        {"explicit buff without duration", effectPacket(3, 110762, kOwnId), 100, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        effects.effects.clear();
        snapshot.hp = c.hp;
        snapshot.inWorld = c.inWorld;
        const auto effect = effects.accept(c.packet, snapshot, kNow);
        EXPECT_EQ(effect != nullptr, c.starts);
        EXPECT_EQ(effects.effects.size(), c.starts ? 1u : 0u);
        if (effect) {
            EXPECT_DOUBLE_EQ(effect->expiresAt, c.expiresAt);
        }
    }
}

TEST_F(ActiveEffectsTest, PurgeKeepsEffectsWithinTheGrace) {
    start(10, 0, kNow);                // expires at kNow + 30
    start(11, 0, kNow + 2);            // expires at kNow + 62
    // 59 s after the first expiry: both stay, even for a start of another character.
    effects.accept(effectPacket(3, 13, kOtherId), snapshot, kNow + 30 + 59);
    EXPECT_EQ(keys(), (std::vector<std::int32_t>{-10, 5}));
    // 61 s after it: the first goes, the second (expired 59 s ago) stays.
    effects.accept(effectPacket(3, 13, kOtherId), snapshot, kNow + 30 + 61);
    EXPECT_EQ(keys(), (std::vector<std::int32_t>{5}));
}

TEST_F(ActiveEffectsTest, EndsByKeyTypeAndGroup) {
    start(10);
    start(11);
    start(40);
    start(41);
    start(20);
    start(22);
    // By the definition's type (a buff keyed by type 5).
    effects.accept(effectPacket(5, 11, kOwnId), snapshot, kNow);
    EXPECT_EQ(keys(), (std::vector<std::int32_t>{-10, -40, -41, 901, 903}));
    // End type 100: the first kind-3 effect of that type only.
    effects.accept(effectPacket(5, 0, kOtherId, 0, 100), snapshot, kNow);
    EXPECT_EQ(keys(), (std::vector<std::int32_t>{-10, -41, 901, 903}));
    // End type 92 picks among stance types 3 and 4.
    effects.accept(effectPacket(5, 0, kOwnId, 0, 92), snapshot, kNow);
    EXPECT_EQ(keys(), (std::vector<std::int32_t>{-10, -41, 901}));
    effects.accept(effectPacket(5, 0, kOwnId, 0, 92), snapshot, kNow);
    EXPECT_EQ(keys(), (std::vector<std::int32_t>{-10, -41, 901}));
    // An end for another character with a non-zero effect id is ignored.
    effects.accept(effectPacket(5, 10, kOtherId, 0, 0), snapshot, kNow);
    EXPECT_EQ(keys(), (std::vector<std::int32_t>{-10, -41, 901}));
}

TEST_F(ActiveEffectsTest, LowStanceEndPrefersTheMarkedThenTheFirstToExpire) {
    start(20, 0, kNow);         // type 1, expires kNow + 100
    start(21, 0, kNow - 50);    // type 2, expires kNow + 50
    effects.accept(effectPacket(5, 0, kOwnId, 0, 91), snapshot, kNow);
    EXPECT_EQ(keys(), (std::vector<std::int32_t>{901}));

    start(21, 0, kNow - 50);
    effects.find(901)->markAt = kNow + 5;   // still marked: preferred
    effects.accept(effectPacket(5, 0, kOwnId, 0, 91), snapshot, kNow);
    EXPECT_EQ(keys(), (std::vector<std::int32_t>{902}));
}

TEST_F(ActiveEffectsTest, ClearsAndMarks) {
    start(20);
    start(22);
    start(30, 40);
    start(10);
    effects.find(-10)->markAt = 5.0;

    effects.accept(effectPacket(4, 10, 0), snapshot, kNow);
    EXPECT_DOUBLE_EQ(effects.find(-10)->markAt, 5.0);
    auto mark = effectPacket(4, 10, 0);
    mark[3] = kOwnId;
    effects.accept(mark, snapshot, kNow);
    EXPECT_DOUBLE_EQ(effects.find(-10)->markAt, 0.0);

    // A 41-list with element 2 other than 7 changes nothing.
    effects.accept({0x29, kOwnId, 6, 0}, snapshot, kNow);
    EXPECT_EQ(keys(), (std::vector<std::int32_t>{901, 903, -30, -10}));
    // Element 2 = 7: stances of type 2 or lower go.
    effects.accept({0x29, kOwnId, 7, 0}, snapshot, kNow);
    EXPECT_EQ(keys(), (std::vector<std::int32_t>{903, -30, -10}));
    // Action 7 on the own character: kind-6 effects go.
    effects.accept(effectPacket(7, 0, kOwnId), snapshot, kNow);
    EXPECT_EQ(keys(), (std::vector<std::int32_t>{903, -10}));
    // Too short or another opcode: nothing.
    EXPECT_EQ(effects.accept({0x31, 3, 10, 55, kOwnId, 0, 1}, snapshot, kNow), nullptr);
    EXPECT_EQ(keys(), (std::vector<std::int32_t>{903, -10}));
}

}  // namespace
}  // namespace qv::core
