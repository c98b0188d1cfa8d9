#include "assets/items/built_row_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <random>

#include "assets/items/item_row.h"

namespace qv::core {
namespace {

std::shared_ptr<const ItemRow> rowOf(std::uint64_t id) {
    auto row = std::make_shared<ItemRow>();
    row->id = id;
    return row;
}

TEST(BuiltRowCacheTest, DropsTheOldestRowWhateverWasLookedUp) {
    BuiltRowCache cache(3);
    for (std::uint64_t id : {10, 20, 30}) cache.insert(id, rowOf(id));
    ASSERT_NE(cache.find(10), nullptr);  // a hit does not renew
    cache.insert(40, rowOf(40));
    EXPECT_EQ(cache.find(10), nullptr);
    for (std::uint64_t id : {20, 30, 40}) {
        ASSERT_NE(cache.find(id), nullptr) << id;
        EXPECT_EQ((*cache.find(id))->id, id);
    }
    EXPECT_EQ(cache.size(), 3U);
}

TEST(BuiltRowCacheTest, ARowOutlivesItsEviction) {
    BuiltRowCache cache(1);
    cache.insert(1, rowOf(1));
    const std::shared_ptr<const ItemRow> held = *cache.find(1);
    cache.insert(2, rowOf(2));
    EXPECT_EQ(cache.find(1), nullptr);
    EXPECT_EQ(held->id, 1U);
}

TEST(BuiltRowCacheTest, AnErasedRowLeavesTheOthersInTheirOrder) {
    BuiltRowCache cache(3);
    for (std::uint64_t id : {1, 2, 3}) cache.insert(id, rowOf(id));
    EXPECT_TRUE(cache.erase(2));
    EXPECT_FALSE(cache.erase(2));
    cache.insert(4, rowOf(4));  // fills the place of the erased row
    EXPECT_NE(cache.find(1), nullptr);
    cache.insert(5, rowOf(5));  // now 1 is the oldest
    EXPECT_EQ(cache.find(1), nullptr);
    for (std::uint64_t id : {3, 4, 5}) EXPECT_NE(cache.find(id), nullptr) << id;
}

// Against a plain map and queue of ids: ids drawn from a small range so that
// they collide in the table, erase in the middle of runs and of the ring.
TEST(BuiltRowCacheTest, MatchesAPlainMapAndQueueOverManyOperations) {
    for (std::size_t capacity : {std::size_t{5}, std::size_t{64}, std::size_t{4096}}) {
        BuiltRowCache cache(capacity);
        std::map<std::uint64_t, std::shared_ptr<const ItemRow>> rows;
        std::deque<std::uint64_t> order;
        std::mt19937_64 random(capacity);
        const std::uint64_t idRange = capacity * 3;
        for (int step = 0; step < 40000; ++step) {
            const std::uint64_t id = 1 + random() % idRange * 1000;
            const auto operation = random() % 8;
            if (operation == 0) {
                const bool had = rows.erase(id) != 0;
                if (had) order.erase(std::find(order.begin(), order.end(), id));
                ASSERT_EQ(cache.erase(id), had) << "capacity " << capacity << " step " << step;
            } else if (!rows.contains(id)) {
                auto row = rowOf(id);
                cache.insert(id, row);
                rows[id] = row;
                order.push_back(id);
                if (order.size() > capacity) {
                    rows.erase(order.front());
                    order.pop_front();
                }
            }
            ASSERT_EQ(cache.size(), rows.size());
            const std::uint64_t probe = 1 + random() % idRange * 1000;
            const auto* found = cache.find(probe);
            const auto expected = rows.find(probe);
            ASSERT_EQ(found != nullptr, expected != rows.end()) << "capacity " << capacity << " step " << step;
            if (found) {
                ASSERT_EQ(found->get(), expected->second.get());
            }
        }
        for (const auto& [id, row] : rows) ASSERT_EQ(cache.find(id)->get(), row.get());
    }
}

}  // namespace
}  // namespace qv::core
