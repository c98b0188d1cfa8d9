#include "core/snapshot/snapshot.h"

#include "core/snapshot/item.h"

#include <gtest/gtest.h>

namespace qv::core {
namespace {

TEST(SnapshotTest, DefaultsMarkTheUnsetValues) {
    const Snapshot s;
    EXPECT_EQ(s.clan.capeId, -1);
    EXPECT_EQ(s.timedValue, -1);
    EXPECT_EQ(s.stateValue1, 1u);
    EXPECT_EQ(s.stateValue3, 1u);
    EXPECT_EQ(s.forcedWarpRevision, -1);
    EXPECT_EQ(s.forcedWarpTag, -1);
    EXPECT_EQ(s.confirmedWarpRevision, -1);

    EXPECT_EQ(s.id, 0);
    EXPECT_EQ(s.level, 0);
    EXPECT_EQ(s.zell, 0u);
    EXPECT_EQ(s.x, 0.0f);
    EXPECT_FALSE(s.inWorld);
    EXPECT_FALSE(s.dead);
    EXPECT_TRUE(s.name.empty());
    EXPECT_TRUE(s.packetCounts.empty());
    EXPECT_TRUE(s.premiums.empty());
    EXPECT_EQ(s.clan.id, 0);
    for (const auto& slot : s.items) EXPECT_FALSE(slot);
    for (auto v : s.skillPoints) EXPECT_EQ(v, 0u);
    for (auto v : s.reservedWords) EXPECT_EQ(v, 0u);
}

Snapshot filledRecord() {
    Snapshot s;
    s.name = "Kaan";
    s.clan.name = "Kurt";
    s.namedValues["a"] = NamedValue{"t", 7};
    s.partyMemberIds = {1, 2};
    s.antiAfkIds = {5};
    for (std::size_t i = 0; i < s.items.size(); ++i) {
        auto item = std::make_shared<Item>();
        item->id = 1000 + i;
        s.items[i] = item;
    }
    s.level = 42;
    return s;
}

TEST(SnapshotTest, CopiesShareItemsInsteadOfDuplicatingThem) {
    const Snapshot original = filledRecord();
    auto published = std::make_shared<Snapshot>();
    *published = original;

    for (std::size_t i = 0; i < original.items.size(); ++i) {
        EXPECT_EQ(published->items[i].get(), original.items[i].get());
        EXPECT_EQ(original.items[i].use_count(), 2);
    }
    EXPECT_EQ(published->name, "Kaan");
    EXPECT_EQ(published->clan.name, "Kurt");
    EXPECT_EQ(published->namedValues.at("a").value, 7);
    EXPECT_EQ(published->level, 42);
}

TEST(SnapshotTest, SelfAssignmentKeepsTheRecord) {
    Snapshot s = filledRecord();
    Snapshot& alias = s;
    s = alias;
    EXPECT_EQ(s.name, "Kaan");
    EXPECT_EQ(s.namedValues.size(), 1u);
    EXPECT_EQ(s.items[89]->id, 1089u);
}

TEST(SnapshotTest, MoveEmptiesTheSourceContainers) {
    Snapshot source = filledRecord();
    const Snapshot moved = std::move(source);
    EXPECT_EQ(moved.name, "Kaan");
    EXPECT_EQ(moved.level, 42);
    // NOLINTBEGIN(bugprone-use-after-move): the moved-from state is the point.
    EXPECT_TRUE(source.name.empty());
    EXPECT_TRUE(source.namedValues.empty());
    EXPECT_TRUE(source.partyMemberIds.empty());
    EXPECT_FALSE(source.items[0]);
    // NOLINTEND(bugprone-use-after-move)
}

}  // namespace
}  // namespace qv::core
