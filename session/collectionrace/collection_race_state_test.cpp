#include "session/collectionrace/collection_race_state.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "testing/packets/packet_checks.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"

namespace qv::core {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Race = CollectionRaceState::CollectionRace;
using Reward = CollectionRaceState::Reward;

constexpr std::uint32_t kBox = 900004000;

struct Announcement {
    bool refresh = false;
    std::uint16_t ids[3] = {101, 102, 103};
    std::uint16_t required[3] = {10, 20, 30};
    std::uint32_t progress[3] = {1, 2, 3};
    std::vector<std::pair<std::uint32_t, std::uint32_t>> slots = {{kBox, 1}, {500, 3}};
    std::uint32_t remaining = 600;
    std::uint16_t valueA = 4;
    std::uint16_t valueB = 5;
    std::uint8_t kindB = 6;
    std::string title = "  Toplama Yarışı  ";
    std::uint8_t kindA = 7;
};

Bytes announce(const Announcement& a) {
    protocol::Writer writer;
    writer.u8(0xE9).u8(0xAF).u8(a.refresh ? 1 : 0);
    for (int i = 0; i < 3; ++i) {
        writer.u16(a.ids[i]).u16(a.required[i]);
        if (a.refresh) writer.u32(a.progress[i]);
    }
    for (std::size_t i = 0; i < 10; ++i) {
        const auto slot = i < a.slots.size() ? a.slots[i] : std::pair<std::uint32_t, std::uint32_t>{0, 0};
        writer.u32(slot.first).u32(slot.second).u8(static_cast<std::uint8_t>(i));
    }
    writer.u32(a.remaining).u16(a.valueA).u16(a.valueB).u8(a.kindB).writeString16(a.title).u8(a.kindA);
    return writer.take();
}

Bytes message(std::uint8_t subKind, std::vector<std::uint16_t> words = {}) {
    protocol::Writer writer;
    writer.u8(0xE9).u8(0xAF).u8(subKind);
    for (std::uint16_t word : words) writer.u16(word);
    return writer.take();
}

struct GroupReward {
    std::uint32_t itemId;
    std::uint16_t rate;
    std::uint32_t count;
};

Bytes rewardGroup(std::uint8_t slot, const std::vector<GroupReward>& rewards, std::uint16_t layout = 2,
                  std::uint8_t trailer = 2, std::uint32_t declared = 0xFFFFFFFF) {
    protocol::Writer writer;
    writer.u8(0xE9).u8(0xAF).u8(6).u8(slot).u16(layout);
    writer.u32(declared == 0xFFFFFFFF ? static_cast<std::uint32_t>(rewards.size()) : declared);
    for (const GroupReward& r : rewards) writer.u32(r.itemId).u16(r.rate).u32(r.count);
    writer.u8(trailer);
    return writer.take();
}

Bytes rewardList(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& entries, std::size_t padding = 16) {
    protocol::Writer writer;
    writer.u8(0x64).u8(0x0A);
    for (std::size_t i = 0; i < 10; ++i) {
        const auto entry = i < entries.size() ? entries[i] : std::pair<std::uint32_t, std::uint32_t>{0, 0};
        writer.u32(entry.first).u32(entry.second);
    }
    for (std::size_t i = 0; i < padding; ++i) writer.u8(0xEE);
    return writer.take();
}

bool offerTo(CollectionRaceState& state, Bytes packet, double serverTime, std::uint64_t& left) {
    protocol::Reader reader(std::move(packet));
    const int opcode = reader.u8();
    const bool taken = state.accept(opcode, reader, serverTime);
    left = reader.remaining();
    return taken;
}

using qv::testing::expectRobust;

class CollectionRaceStateTest : public ::testing::Test {
protected:
    bool offer(Bytes packet, double serverTime = 1000.0) { return offerTo(state, std::move(packet), serverTime, left); }

    CollectionRaceState state{nullptr};
    std::uint64_t left = 0;
};

TEST_F(CollectionRaceStateTest, StartReadsTheWholeAnnouncement) {
    ASSERT_TRUE(offer(announce({}), 1000.0));
    EXPECT_EQ(left, 0u);
    const Race& race = state.race;
    EXPECT_TRUE(race.active);
    EXPECT_FALSE(race.ended);
    EXPECT_EQ(race.title, "Toplama Yarışı");
    EXPECT_EQ(race.kindA, 7);
    EXPECT_EQ(race.kindB, 6);
    EXPECT_EQ(race.valueA, 4);
    EXPECT_EQ(race.valueB, 5);
    EXPECT_EQ(race.raceNumber, 1);
    EXPECT_EQ(race.changeCount, 1);
    EXPECT_EQ(race.revision, 1);
    EXPECT_EQ(race.targets.id, (std::array<std::int32_t, 3>{101, 102, 103}));
    EXPECT_EQ(race.targets.required, (std::array<std::int32_t, 3>{10, 20, 30}));
    EXPECT_EQ(race.targets.progress, (std::array<std::int32_t, 3>{0, 0, 0}));
    ASSERT_TRUE(race.slots[0].has_value());
    EXPECT_EQ(race.slots[0]->itemId, kBox);
    EXPECT_EQ(race.slots[1]->count, 3);
    EXPECT_EQ(race.slots[9]->kind, 9);
    EXPECT_EQ(race.endTime, 1600.0);
    EXPECT_EQ(state.lastUpdate, 1000.0);
}

TEST_F(CollectionRaceStateTest, TitleInTheServerCodePageIsConverted) {
    Announcement a;
    a.title = "\xDE" "ampiyon\xFD";  // "Şampiyonı" in Windows-1254
    ASSERT_TRUE(offer(announce(a)));
    EXPECT_EQ(state.race.title, "Şampiyonı");
}

TEST_F(CollectionRaceStateTest, RefreshOfTheSameRaceKeepsItsGroups) {
    state.keepGroups = true;
    ASSERT_TRUE(offer(announce({})));
    state.requestedGroups[0] = 1000.0;
    ASSERT_TRUE(offer(rewardGroup(0, {{7, 50, 1}})));
    ASSERT_EQ(state.race.groups.count(0), 1u);

    Announcement refresh;
    refresh.refresh = true;
    ASSERT_TRUE(offer(announce(refresh), 1100.0));
    EXPECT_EQ(state.race.raceNumber, 1);
    EXPECT_EQ(state.race.changeCount, 1);
    EXPECT_EQ(state.race.groups.count(0), 1u);
    EXPECT_EQ(state.race.targets.progress, (std::array<std::int32_t, 3>{1, 2, 3}));
    EXPECT_EQ(state.race.revision, 3);

    state.requestedGroups[1] = 1100.0;
    refresh.title = "Yeni";
    ASSERT_TRUE(offer(announce(refresh), 1200.0));
    EXPECT_EQ(state.race.raceNumber, 1);
    EXPECT_EQ(state.race.changeCount, 2);
    EXPECT_TRUE(state.race.groups.empty());
    EXPECT_TRUE(state.requestedGroups.empty());
}

TEST_F(CollectionRaceStateTest, StartWithoutTimeIsNotActiveButTakesProgress) {
    Announcement a;
    a.remaining = 0;
    ASSERT_TRUE(offer(announce(a)));
    EXPECT_FALSE(state.race.active);
    ASSERT_TRUE(offer(message(2, {0, 4, 5, 6})));
    EXPECT_EQ(state.race.targets.progress, (std::array<std::int32_t, 3>{4, 5, 6}));
    // A refresh of an inactive race is a new race.
    a.refresh = true;
    ASSERT_TRUE(offer(announce(a)));
    EXPECT_EQ(state.race.raceNumber, 2);
}

TEST_F(CollectionRaceStateTest, MessagesWithoutARaceAreConsumedQuietly) {
    for (Bytes packet : {message(2, {0, 1, 2, 3}), message(3, {8, 9}), message(7, {1, 2, 3, 4, 5, 6, 7, 8, 9}),
                         message(9, {1, 2, 3}), rewardGroup(0, {})}) {
        EXPECT_TRUE(offer(std::move(packet)));
        EXPECT_EQ(left, 0u);
    }
    EXPECT_EQ(state.race.revision, 0);
    EXPECT_EQ(state.race.raceNumber, 0);
}

TEST_F(CollectionRaceStateTest, ValuesTargetsEndAndEndedFlag) {
    ASSERT_TRUE(offer(announce({})));
    ASSERT_TRUE(offer(message(3, {40, 50})));
    EXPECT_EQ(state.race.valueA, 40);
    EXPECT_EQ(state.race.valueB, 50);
    ASSERT_TRUE(offer(message(7, {1, 2, 3, 4, 5, 6, 7, 8, 9})));
    EXPECT_EQ(state.race.targets.id, (std::array<std::int32_t, 3>{1, 4, 7}));
    EXPECT_EQ(state.race.targets.required, (std::array<std::int32_t, 3>{2, 5, 8}));
    EXPECT_EQ(state.race.targets.progress, (std::array<std::int32_t, 3>{3, 6, 9}));
    state.requestedGroups[0] = 1.0;
    ASSERT_TRUE(offer(message(4), 1500.0));
    EXPECT_FALSE(state.race.active);
    EXPECT_TRUE(state.race.ended);
    EXPECT_TRUE(state.requestedGroups.empty());
    EXPECT_EQ(state.lastUpdate, 1500.0);
    const std::int32_t revision = state.race.revision;
    ASSERT_TRUE(offer(message(2, {0, 7, 7, 7})));  // ended and not active
    EXPECT_EQ(state.race.targets.progress, (std::array<std::int32_t, 3>{3, 6, 9}));
    EXPECT_EQ(state.race.revision, revision);
    ASSERT_TRUE(offer(message(5)));
    EXPECT_EQ(state.race.revision, revision + 1);
}

TEST_F(CollectionRaceStateTest, RewardGroupsOnlyForRequestedRandomBoxes) {
    ASSERT_TRUE(offer(announce({})));
    state.requestedGroups[0] = 1.0;
    state.requestedGroups[1] = 1.0;
    ASSERT_TRUE(offer(rewardGroup(1, {{7, 50, 1}})));  // slot 1 holds no random box
    EXPECT_TRUE(state.race.groups.empty());
    EXPECT_TRUE(state.requestedGroups.contains(1));
    ASSERT_TRUE(offer(rewardGroup(2, {{7, 50, 1}})));  // not requested
    EXPECT_TRUE(state.race.groups.empty());

    ASSERT_TRUE(offer(rewardGroup(0, {{7, 50, 1}, {0, 10, 4}, {8, 25, 2}, {7, 99, 9}})));
    ASSERT_EQ(state.race.groups.count(0), 1u);
    EXPECT_EQ(*state.race.groups.at(0), (std::vector<Reward>{{7, 1, 50}, {8, 2, 25}}));
    EXPECT_FALSE(state.requestedGroups.contains(0));

    state.requestedGroups[0] = 2.0;
    const CollectionRaceState::RewardGroup held = state.race.groups.at(0);
    ASSERT_TRUE(offer(rewardGroup(0, {})));
    EXPECT_TRUE(state.race.groups.at(0)->empty());
    EXPECT_EQ(held->size(), 2u);
}

TEST_F(CollectionRaceStateTest, FixedRewardListKeepsFirstOfEachItem) {
    ASSERT_TRUE(offer(rewardList({{11, 1}, {12, 0}, {0, 5}, {11, 7}, {13, 2}, {12, 4}})));
    EXPECT_EQ(state.race.rewards, (std::vector<Reward>{{11, 1, 100}, {13, 2, 100}, {12, 4, 100}}));
    EXPECT_EQ(state.race.rewardListRevision, 1u);
    EXPECT_EQ(state.race.revision, 1);
    // A start drops the list, a refresh carries it.
    Announcement a;
    a.refresh = true;
    ASSERT_TRUE(offer(announce(a)));
    EXPECT_EQ(state.race.rewards.size(), 3u);
    EXPECT_EQ(state.race.rewardListRevision, 1u);
    ASSERT_TRUE(offer(announce({})));
    EXPECT_TRUE(state.race.rewards.empty());
}

TEST_F(CollectionRaceStateTest, OtherPacketsAreNotTaken) {
    Bytes wrongFirst = rewardList({});
    wrongFirst[1] = 0x0B;
    for (Bytes packet : {rewardList({}, 15), rewardList({}, 17), wrongFirst, Bytes{0xE9}, Bytes{0xE9, 0xB0, 4}}) {
        const std::size_t size = packet.size();
        EXPECT_FALSE(offer(std::move(packet)));
        EXPECT_EQ(left, size - 1);
    }
    EXPECT_EQ(state.race.revision, 0);
}

TEST_F(CollectionRaceStateTest, MalformedMessagesChangeNothing) {
    Bytes longStart = announce({});
    longStart.push_back(0);
    Bytes shortStart = announce({});
    shortStart.pop_back();
    Bytes longTitle;
    {
        Announcement a;
        a.title = std::string(1025, 'a');
        longTitle = announce(a);
    }
    const struct {
        const char* name;
        Bytes packet;
        const char* error;
    } cases[] = {
        {"4097 rewards", rewardGroup(0, {}, 2, 2, 4097), "Invalid CR reward group"},
        {"slot 10", rewardGroup(10, {}), "Invalid CR reward group"},
        {"layout 1", rewardGroup(0, {}, 1), "Invalid CR reward group"},
        {"trailer 3", rewardGroup(0, {{7, 50, 1}}, 2, 3), "Invalid CR reward queue"},
        {"count beyond the bytes", rewardGroup(0, {{7, 50, 1}}, 2, 2, 4096), "Eksik protokol paketi."},
        {"start with a trailing byte", longStart, "0xE9 paketinde 1 ek byte var; bu alanlar henüz çözümlenmedi."},
        {"short start", shortStart, "Eksik protokol paketi."},
        {"title of 1025 bytes", longTitle, "Invalid text length; the protocol may not match."},
        {"end with a byte", message(4, {1}), "0xE9 paketinde 2 ek byte var; bu alanlar henüz çözümlenmedi."},
        {"short progress", message(2, {0, 1, 2}), "Eksik protokol paketi."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CollectionRaceState race(nullptr);
        ASSERT_TRUE(offerTo(race, announce({}), 10.0, left));
        race.requestedGroups[0] = 1.0;
        const Race before = race.race;
        QV_EXPECT_PROTOCOL_ERROR(offerTo(race, c.packet, 20.0, left), c.error, 0);
        EXPECT_EQ(race.race.revision, before.revision);
        EXPECT_EQ(race.race.raceNumber, before.raceNumber);
        EXPECT_EQ(race.race.title, before.title);
        EXPECT_TRUE(race.race.groups.empty());
        EXPECT_TRUE(race.requestedGroups.contains(0));
        EXPECT_EQ(race.lastUpdate, 10.0);
    }
}

TEST(CollectionRaceStateRobustTest, DamagedMessagesFailCleanly) {
    std::uint64_t left = 0;
    const auto onRace = [&left](Bytes packet) {
        CollectionRaceState state(nullptr);
        ASSERT_TRUE(offerTo(state, announce({}), 1.0, left));
        state.requestedGroups[0] = 1.0;
        offerTo(state, std::move(packet), 2.0, left);
    };
    Announcement refresh;
    refresh.refresh = true;
    for (const Bytes& good : {announce({}), announce(refresh), rewardGroup(0, {{7, 50, 1}, {8, 20, 2}}),
                              message(7, {1, 2, 3, 4, 5, 6, 7, 8, 9}), rewardList({{11, 1}, {12, 2}})}) {
        expectRobust(good, onRace);
    }
}

}  // namespace
}  // namespace qv::core
