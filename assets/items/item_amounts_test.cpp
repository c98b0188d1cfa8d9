#include "assets/items/item_amounts.h"

#include <gtest/gtest.h>

#include "assets/items/item_row.h"
#include "assets/source/asset_source.h"
#include "assets/source/layered_assets.h"
#include "testing/fixtures/item_tables.h"
#include "testing/support/temp_dir.h"

namespace qv::core {
namespace {

ItemAmounts loadBytes(const std::string& bytes) {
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
