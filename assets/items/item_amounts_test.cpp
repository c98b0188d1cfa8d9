#include "assets/items/item_amounts.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "assets/items/item_row.h"
#include "assets/source/asset_source.h"
#include "assets/source/layered_assets.h"
#include "testing/fixtures/item_tables.h"
#include "testing/support/seeds.h"
#include "testing/support/temp_dir.h"

namespace qv::core {
namespace {

ItemAmounts loadBytes(const std::string& bytes) {
    // Every table a test loads also starts the item-table fuzzer.
    qv::testing::writeSeed("item_tables", "amounts-" + std::to_string(std::hash<std::string>{}(bytes)),
                           std::string(1, '\x02') + bytes);
    qv::testing::TempDir dir;
    dir.write("live/item-amounts.bin", bytes);
    pcshell::LayeredAssets source({dir.path().string()});
    return loadItemAmounts(source);
}

TEST(ItemAmountsTest, CopiesTheAmountOfAListedItemOnce) {
    const ItemAmounts amounts =
        loadBytes(qv::testing::itemAmountsFile({{3, 1, 2, 3}, {70, 9, 250, 65535}, {4294967295U, 4, 5, 6}}));
    EXPECT_EQ(amounts.count(), 3u);

    ItemRow row;
    row.id = 70;
    amounts.apply(row);
    EXPECT_TRUE(row.amountLoaded);
    EXPECT_EQ(row.amountKind, 9);
    EXPECT_EQ(row.amountValue, 250);
    EXPECT_EQ(row.amountExtra, 65535);

    ItemRow loaded;
    loaded.id = 70;
    loaded.amountLoaded = true;
    amounts.apply(loaded);
    EXPECT_EQ(loaded.amountValue, -1) << "a row whose amounts are loaded is left alone";

    ItemRow missing;
    missing.id = 71;
    amounts.apply(missing);
    EXPECT_TRUE(missing.amountLoaded);
    EXPECT_EQ(missing.amountValue, -1);
    EXPECT_EQ(missing.amountKind, 0);
}

// Many sparse and clustered ids, each found through the id ranges; ids
// between and around them are not.
TEST(ItemAmountsTest, FindsEveryIdOfALargeSparseTable) {
    std::vector<qv::testing::ItemAmountRecord> records;
    std::uint32_t id = 7;
    for (std::uint32_t k = 0; k < 3000; ++k) {
        records.push_back({id, static_cast<std::uint8_t>(k % 200), static_cast<std::uint8_t>(k % 7), 0});
        id += k % 100 == 0 ? 1000003 : 1 + k % 5;  // runs of close ids with wide gaps between
    }
    records.push_back({4294967295U, 1, 1, 0});
    const ItemAmounts amounts = loadBytes(qv::testing::itemAmountsFile(records));
    for (std::size_t k = 0; k < records.size(); ++k) {
        ItemRow row;
        row.id = records[k].id;
        amounts.apply(row);
        ASSERT_EQ(row.amountKind, records[k].kind) << "record " << k;
        ItemRow after;
        after.id = records[k].id + 1;
        amounts.apply(after);
        if (k + 1 < records.size() && records[k + 1].id != after.id) {
            ASSERT_EQ(after.amountValue, -1) << "id after record " << k;
        }
    }
    for (std::uint64_t outside : {std::uint64_t{0}, std::uint64_t{6}, std::uint64_t{1} << 32}) {
        ItemRow row;
        row.id = outside;
        amounts.apply(row);
        EXPECT_EQ(row.amountValue, -1) << outside;
    }
}

// A file out of order is searched as a whole, halving as it always did: what
// that search reaches is found, what it passes by is not.
TEST(ItemAmountsTest, AFileOutOfOrderFindsWhatAWholeSearchReaches) {
    const ItemAmounts amounts = loadBytes(qv::testing::itemAmountsFile({{5, 1, 1, 0}, {3, 2, 2, 0}, {9, 3, 3, 0}}));
    const std::pair<std::uint64_t, std::int32_t> expected[] = {{3, 2}, {9, 3}, {5, -1}};
    for (const auto& [itemId, value] : expected) {
        ItemRow row;
        row.id = itemId;
        amounts.apply(row);
        EXPECT_EQ(row.amountValue, value) << itemId;
    }
}

TEST(ItemAmountsTest, AnEmptyFileIsAnEmptyTable) {
    const ItemAmounts amounts = loadBytes("");
    ItemRow row;
    row.id = 3;
    amounts.apply(row);
    EXPECT_TRUE(row.amountLoaded);
    EXPECT_EQ(row.amountValue, -1);
    EXPECT_EQ(row.amountExtra, 0);
}

TEST(ItemAmountsTest, RejectsASizeThatIsNotWholeRecords) {
    for (std::size_t size : {1u, 7u, 15u, 17u}) {
        try {
            loadBytes(std::string(size, '\0'));
            ADD_FAILURE() << size;
        } catch (const AssetError& e) {
            EXPECT_STREQ(e.what(), "ITEM amount metadata");
        }
    }
}

}  // namespace
}  // namespace qv::core
