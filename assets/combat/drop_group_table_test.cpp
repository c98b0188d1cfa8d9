#include "assets/combat/drop_group_table.h"

#include <gtest/gtest.h>

#include "assets/source/layered_assets.h"
#include "testing/support/temp_dir.h"

namespace qv::core {
namespace {

using Members = DropGroupTable::Members;

class DropGroupTableTest : public ::testing::Test {
protected:
    DropGroupTable loaded(const std::string& text) {
        dir.write(kDropGroupsPath, text);
        DropGroupTable table(&source);
        table.ensureLoaded();
        return table;
    }

    testing::TempDir dir;
    pcshell::LayeredAssets source{{dir.path().string()}};
};

TEST_F(DropGroupTableTest, AlternateGroupsApplyToListedSelectors) {
    const auto table = loaded("M\t7\tx\r\nR\t12\t5,6\n# comment\t1\t2\nN\t12\t1,2,3\nshort\t1\n\nN\t13\t-9,+4,\n");
    ASSERT_NE(table.resolve(12, 7), nullptr);
    EXPECT_EQ(*table.resolve(12, 7), (Members{5, 6}));
    EXPECT_EQ(*table.resolve(12, 8), (Members{1, 2, 3}));
    EXPECT_EQ(*table.resolve(13, 7), (Members{-9, 4}));
    EXPECT_EQ(table.resolve(14, 7), nullptr);
    EXPECT_EQ(table.normalGroups.size(), 2u);
}

TEST_F(DropGroupTableTest, AnyFailureLeavesTheTableEmpty) {
    const std::string good = "M\t7\tx\nR\t12\t5\nN\t12\t1\n";
    for (const std::string bad :
         {"N\t1\t1,,2\n", "N\t1\t1,x\n", "N\t1\t9223372036854775808\n", "N\tq\t1\n", "N\t2147483648\t1\n"}) {
        const auto table = loaded(good + bad);
        EXPECT_TRUE(table.loaded);
        EXPECT_TRUE(table.normalGroups.empty()) << bad;
        EXPECT_TRUE(table.alternateGroups.empty()) << bad;
        EXPECT_TRUE(table.alternateSelectors.empty()) << bad;
    }
    EXPECT_EQ(*loaded(good + "N\t1\t-9223372036854775808\n").resolve(1, 0), (Members{INT64_MIN}));
}

TEST_F(DropGroupTableTest, AMissingFileIsNotRetried) {
    DropGroupTable table(&source);
    table.ensureLoaded();
    EXPECT_TRUE(table.loaded);
    dir.write(kDropGroupsPath, "N\t1\t2\n");
    table.ensureLoaded();
    EXPECT_EQ(table.resolve(1, 0), nullptr);
}

TEST(CommaFieldsTest, DropsOnlyTrailingEmptyPieces) {
    using Pieces = std::vector<std::string>;
    EXPECT_EQ(splitCommaFields("1,2,"), (Pieces{"1", "2"}));
    EXPECT_EQ(splitCommaFields("1,,2"), (Pieces{"1", "", "2"}));
    EXPECT_EQ(splitCommaFields(",,"), (Pieces{}));
    EXPECT_EQ(splitCommaFields(""), (Pieces{}));
    EXPECT_EQ(splitCommaFields(",1"), (Pieces{"", "1"}));
}

}  // namespace
}  // namespace qv::core
