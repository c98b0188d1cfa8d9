#include "session/dailyrank/daily_reward_state.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/packets/packet_checks.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"

namespace qv::core {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct CalendarRow {
    std::uint32_t itemId;
    std::uint8_t claimed;
    std::uint8_t day;
};

// Row i holds item 5000 + i, unclaimed, on day i, unless `changes` says otherwise.
Bytes calendar(std::uint8_t kind, const std::vector<std::pair<std::size_t, CalendarRow>>& changes = {}) {
    protocol::Writer writer;
    writer.u8(0xE9).u8(0xE8).u8(kind);
    for (std::size_t i = 0; i < 25; ++i) {
        CalendarRow row{static_cast<std::uint32_t>(5000 + i), 0, static_cast<std::uint8_t>(i)};
        for (const auto& [index, changed] : changes) row = index == i ? changed : row;
        writer.u32(row.itemId).u8(row.claimed).u8(row.day);
    }
    writer.u32(7001).u32(7002).u32(7003);
    return writer.take();
}

struct MonthTrailer {
    std::uint8_t day = 12;
    std::uint32_t value = 77;
    std::uint8_t premium = 1;
    std::uint8_t claimedToday = 0;
};

Bytes monthCalendar(const MonthTrailer& t) {
    protocol::Writer writer;
    writer.u8(0xE9).u8(0xE8).u8(5);
    for (std::uint32_t i = 0; i < 28; ++i) writer.u32(6000 + i).u16(1 + i).u32(6100 + i).u16(2 + i);
    writer.u8(t.day).u32(t.value).u8(t.premium).u8(t.claimedToday);
    return writer.take();
}

Bytes small(std::uint8_t kind, const std::vector<std::uint8_t>& body = {}) {
    protocol::Writer writer;
    writer.u8(0xE9).u8(0xE8).u8(kind);
    for (const std::uint8_t byte : body) writer.u8(byte);
    return writer.take();
}

using qv::testing::expectRobust;

class DailyRewardStateTest : public ::testing::Test {
protected:
    bool offer(Bytes packet) {
        protocol::Reader reader(std::move(packet));
        const int opcode = reader.u8();
        const bool taken = state.accept(opcode, reader);
        left = reader.remaining();
        return taken;
    }

    DailyRewardState state{nullptr};
    std::uint64_t left = 0;
};

TEST_F(DailyRewardStateTest, CalendarIsStoredWhole) {
    state.statusText = "loading";
    ASSERT_TRUE(offer(calendar(1, {{3, {5003, 1, 31}}})));
    EXPECT_EQ(left, 0u);
    EXPECT_TRUE(state.dailyLoaded);
    EXPECT_EQ(state.dailyRows[0].itemId, 5000);
    EXPECT_EQ(state.dailyRows[3].claimed, 1);
    EXPECT_EQ(state.dailyRows[3].day, 31);
    EXPECT_EQ(state.dailyRows[24].itemId, 5024);
    EXPECT_EQ(state.cumulativeItems, (std::array<std::int64_t, 3>{7001, 7002, 7003}));
    EXPECT_EQ(state.statusText, "");
    EXPECT_EQ(state.revision, 1);

    state.keepList = true;
    state.statusText = "kept";
    ASSERT_TRUE(offer(calendar(1)));
    EXPECT_EQ(state.statusText, "kept");
}

TEST_F(DailyRewardStateTest, CalendarAfterAClaimSettlesOnlyTheSameItem) {
    ASSERT_TRUE(offer(calendar(1)));
    state.pendingClaim = 4;
    state.statusText = "claiming";
    ASSERT_TRUE(offer(calendar(2, {{4, {9999, 1, 4}}})));  // claimed, but another item
    EXPECT_EQ(state.pendingClaim, 4);
    EXPECT_EQ(state.statusText, "claiming");
    EXPECT_EQ(state.dailyRows[4].itemId, 9999);

    ASSERT_TRUE(offer(calendar(2, {{4, {9999, 0, 4}}})));  // same item, not yet claimed
    EXPECT_EQ(state.pendingClaim, 4);
    ASSERT_TRUE(offer(calendar(2, {{4, {9999, 1, 4}}})));
    EXPECT_EQ(state.pendingClaim, -1);
    EXPECT_EQ(state.statusText, "Daily reward confirmed by the server.");
}

TEST_F(DailyRewardStateTest, ClaimFailures) {
    ASSERT_TRUE(offer(calendar(1)));
    ASSERT_TRUE(offer(small(3)));
    EXPECT_FALSE(state.dailyLoaded);
    EXPECT_EQ(state.statusText, "The daily reward list could not be loaded. Please log in again.");

    state.dailyLoaded = true;
    state.pendingClaim = 0;
    ASSERT_TRUE(offer(small(3)));
    EXPECT_TRUE(state.dailyLoaded);
    EXPECT_EQ(state.pendingClaim, -1);
    EXPECT_EQ(state.statusText, "The daily reward could not be claimed.");

    state.pendingClaim = 26;
    state.statusText = "cumulative";
    ASSERT_TRUE(offer(small(3)));
    EXPECT_EQ(state.pendingClaim, 26);
    EXPECT_EQ(state.statusText, "cumulative");

    state.pendingClaim = -1;
    state.keepList = true;
    ASSERT_TRUE(offer(small(3)));
    EXPECT_TRUE(state.dailyLoaded);
    EXPECT_EQ(state.statusText, "cumulative");
    EXPECT_EQ(state.revision, 5);
}

TEST_F(DailyRewardStateTest, CumulativeResults) {
    const struct {
        std::uint8_t result;
        bool claimed;
        const char* text;
    } cases[] = {
        {1, false, "This reward cannot be claimed yet."},
        {2, true, "This cumulative reward was already claimed."},
        {3, true, "Cumulative reward confirmed by the server."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.result));
        DailyRewardState reward(nullptr);
        reward.pendingClaim = 27;
        protocol::Reader reader(small(4, {c.result}));
        reader.u8();
        ASSERT_TRUE(reward.accept(0xE9, reader));
        EXPECT_EQ(reward.pendingClaim, -1);
        EXPECT_EQ(reward.cumulativeClaimed[2], c.claimed);
        EXPECT_FALSE(reward.cumulativeClaimed[0]);
        EXPECT_EQ(reward.statusText, c.text);
    }
    state.pendingClaim = 3;  // a daily row: not this reply's claim
    ASSERT_TRUE(offer(small(4, {3})));
    EXPECT_EQ(state.pendingClaim, 3);
    EXPECT_EQ(state.statusText, "");
    EXPECT_EQ(state.revision, 1);
}

TEST_F(DailyRewardStateTest, MonthCalendarAndItsClaims) {
    MonthTrailer full;
    full.day = 28;
    full.value = 0x0FFFFFFF;
    full.claimedToday = 1;
    ASSERT_TRUE(offer(monthCalendar(full)));
    EXPECT_TRUE(state.monthLoaded);
    EXPECT_EQ(state.monthDay, 28);
    EXPECT_EQ(state.monthValue, 0x0FFFFFFFu);
    EXPECT_TRUE(state.premium);
    EXPECT_TRUE(state.claimedToday);
    EXPECT_EQ(state.monthRows[27].freeItemId, 6027);
    EXPECT_EQ(state.monthRows[27].freeCount, 28);
    EXPECT_EQ(state.monthRows[0].premiumItemId, 6100);
    EXPECT_EQ(state.monthRows[0].premiumCount, 2);

    const struct {
        std::int32_t pending;
        std::uint8_t track;
        std::uint8_t result;
        std::int32_t pendingAfter;
        const char* text;
    } cases[] = {
        {100, 3, 0, -1, "Daily reward confirmed by the server."},
        {227, 4, 0, -1, "Premium reward confirmed by the server."},
        {127, 3, 1, -1, "The reward could not be claimed."},
        {200, 4, 2, -1, "This reward was already claimed today."},
        {105, 4, 0, 105, "before"},  // a free row waits; the premium answer is not its own
        {205, 3, 0, 205, "before"},
        {-1, 3, 0, -1, "before"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pending);
        state.pendingClaim = c.pending;
        state.statusText = "before";
        const std::int32_t revision = state.revision;
        ASSERT_TRUE(offer(small(6, {c.track, c.result})));
        EXPECT_EQ(state.pendingClaim, c.pendingAfter);
        EXPECT_EQ(state.statusText, c.text);
        EXPECT_EQ(state.revision, revision + 1);
    }
}

TEST_F(DailyRewardStateTest, MalformedRepliesLeaveTheCalendars) {
    MonthTrailer premiumDayZero;
    premiumDayZero.day = 0;
    MonthTrailer day29;
    day29.day = 29;
    MonthTrailer bigValue;
    bigValue.value = 0x10000000;
    MonthTrailer premium2;
    premium2.premium = 2;
    MonthTrailer claimed2;
    claimed2.claimedToday = 2;
    Bytes trailing = calendar(1);
    trailing.push_back(0);
    const struct {
        const char* name;
        Bytes packet;
        const char* error;
    } cases[] = {
        {"claimed 2", calendar(1, {{7, {1, 2, 1}}}), "Daily Reward row"},
        {"day 32", calendar(2, {{24, {1, 0, 32}}}), "Daily Reward row"},
        {"calendar with a byte more", trailing, "0xE9 paketinde 1 ek byte var; bu alanlar henüz çözümlenmedi."},
        {"result 0", small(4, {0}), "Daily Reward result"},
        {"result 4", small(4, {4}), "Daily Reward result"},
        {"premium on day 0", monthCalendar(premiumDayZero), "Daily28 list"},
        {"day 29", monthCalendar(day29), "Daily28 list"},
        {"value of 2^28", monthCalendar(bigValue), "Daily28 list"},
        {"premium 2", monthCalendar(premium2), "Daily28 list"},
        {"claimed today 2", monthCalendar(claimed2), "Daily28 list"},
        {"track 5", small(6, {5, 0}), "Daily28 result"},
        {"result 3", small(6, {3, 3}), "Daily28 result"},
        {"kind 7", small(7), "Daily Reward operation"},
        {"ping with a byte", small(0, {1}), "0xE9 paketinde 1 ek byte var; bu alanlar henüz çözümlenmedi."},
        {"short claim result", small(6, {3}), "Eksik protokol paketi."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DailyRewardState reward(nullptr);
        protocol::Reader setup(calendar(1));
        setup.u8();
        ASSERT_TRUE(reward.accept(0xE9, setup));
        protocol::Reader month(monthCalendar({}));
        month.u8();
        ASSERT_TRUE(reward.accept(0xE9, month));
        reward.pendingClaim = 100;
        protocol::Reader reader(Bytes(c.packet));
        reader.u8();
        QV_EXPECT_PROTOCOL_ERROR(reward.accept(0xE9, reader), c.error, 0);
        EXPECT_EQ(reward.revision, 2);
        EXPECT_EQ(reward.dailyRows[7].itemId, 5007);
        EXPECT_EQ(reward.dailyRows[24].day, 24);
        EXPECT_EQ(reward.monthDay, 12);
        EXPECT_TRUE(reward.premium);
        EXPECT_EQ(reward.pendingClaim, 100);
        EXPECT_EQ(reward.statusText, "");
    }
}

TEST_F(DailyRewardStateTest, PingAndOtherPackets) {
    ASSERT_TRUE(offer(small(0)));
    EXPECT_EQ(state.pingCount, 1);
    EXPECT_EQ(state.revision, 1);
    for (Bytes packet : {Bytes{0xE9}, Bytes{0xE9, 0xE7, 0}, Bytes{0xE8, 0xE8, 0}}) {
        const std::size_t size = packet.size();
        EXPECT_FALSE(offer(std::move(packet)));
        EXPECT_EQ(left, size - 1);
    }
    EXPECT_EQ(state.pingCount, 1);
}

TEST(DailyRewardStateRobustTest, DamagedRepliesFailCleanly) {
    const auto onRewards = [](Bytes packet) {
        DailyRewardState state(nullptr);
        state.pendingClaim = 4;
        protocol::Reader reader(std::move(packet));
        const int opcode = reader.u8();
        state.accept(opcode, reader);
    };
    for (const Bytes& good : {calendar(2), monthCalendar({}), small(6, {3, 0}), small(4, {2})}) {
        expectRobust(good, onRewards);
    }
}

}  // namespace
}  // namespace qv::core
