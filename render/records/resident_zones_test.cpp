// The residency list: the two slots ("vezezoz" and every other map), the
// per-entry and total limits and the eviction order.

#include "render/records/resident_zones.h"

#include <gtest/gtest.h>

#include <vector>

#include "render/records/engine.h"

namespace qv::render {
namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;

struct Entry {
    std::int32_t zone;
    bool vezezoz;
    std::uint64_t bytes;
};

ResidentZone make(const Entry& e) {
    return ResidentZone{e.zone, e.vezezoz, e.bytes, std::make_shared<const ZoneSnapshot>()};
}

struct InsertCase {
    const char* name;
    std::vector<Entry> before;  // inserted first, in order
    Entry inserted;
    bool kept;
    std::string after;  // zone list
    std::uint64_t total;
};

class ResidencyInsert : public ::testing::TestWithParam<InsertCase> {};

TEST_P(ResidencyInsert, KeepsTheNewestAndEvictsByTheRules) {
    const InsertCase& c = GetParam();
    ResidentZones zones;
    for (const Entry& e : c.before) ASSERT_TRUE(zones.insert(make(e)));
    EXPECT_EQ(zones.insert(make(c.inserted)), c.kept);
    EXPECT_EQ(zones.zoneList(), c.after);
    EXPECT_EQ(zones.totalBytes(), c.total);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResidencyInsert,
    ::testing::Values(
        // The slot rule, not eviction, drops A.
        InsertCase{"other_map_replaces_other_map", {{1, false, 300 * kMiB}}, {5, false, 200 * kMiB}, true, "5",
                   209715200},
        // Over the total, the only older entry is "vezezoz": the oldest goes.
        InsertCase{"over_the_total_the_oldest_goes", {{21, true, 400 * kMiB}}, {1, false, 300 * kMiB}, true, "1",
                   300 * kMiB},
        InsertCase{"both_slots_within_the_total", {{1, false, 300 * kMiB}}, {21, true, 300 * kMiB}, true, "1,21",
                   600 * kMiB},
        // Over the total with a non-"vezezoz" entry before the newest: it goes.
        InsertCase{"over_the_total_other_maps_go_first",
                   {{1, false, 200 * kMiB}, {21, true, 300 * kMiB}},
                   {22, true, 500 * kMiB},
                   true,
                   "22",
                   500 * kMiB},
        InsertCase{"the_entry_limit_is_kept", {}, {21, true, 536870912}, true, "21", 536870912},
        InsertCase{"one_byte_over_the_entry_limit",
                   {{1, false, 100}},
                   {21, true, 536870913},
                   false,
                   "1",
                   100},
        InsertCase{"the_same_zone_moves_to_the_end",
                   {{21, true, 10}, {1, false, 20}},
                   {21, true, 30},
                   true,
                   "1,21",
                   50},
        InsertCase{"negative_zone_numbers", {{-3, true, 1}}, {-5, false, 2}, true, "-3,-5", 3}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Residency, AnEmptySnapshotIsNotKeptAndLookupFindsTheFirstOfAZone) {
    ResidentZones zones;
    EXPECT_FALSE(zones.insert(ResidentZone{7, false, 10, nullptr}));
    EXPECT_TRUE(zones.entries().empty());
    EXPECT_EQ(zones.find(7), nullptr);

    ResidentZone kept = make({21, true, 10});
    const auto snapshot = kept.snapshot;
    ASSERT_TRUE(zones.insert(std::move(kept)));
    EXPECT_EQ(zones.find(21), snapshot);
    EXPECT_EQ(zones.find(22), nullptr);
    // An evicted snapshot lives on in whoever still shares it.
    ASSERT_TRUE(zones.insert(make({22, true, 10})));
    EXPECT_EQ(zones.find(21), nullptr);
    EXPECT_EQ(snapshot.use_count(), 1);
}

}  // namespace
}  // namespace qv::render
