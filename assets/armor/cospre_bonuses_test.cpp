#include "assets/armor/cospre_bonuses.h"

#include <gtest/gtest.h>

#include "assets/source/asset_source.h"
#include "assets/source/layered_assets.h"
#include "testing/fixtures/catalog_files.h"
#include "testing/support/temp_dir.h"

namespace qv::core {
namespace {

CospreBonuses loadText(const std::string& text) {
    qv::testing::TempDir dir;
    dir.write("live/cospre-bonuses.tsv", text);
    pcshell::LayeredAssets source({dir.path().string()});
    return loadCospreBonuses(source);
}

std::string loadError(const std::string& text) {
    try {
        loadText(text);
    } catch (const AssetError& e) {
        return e.what();
    }
    return "loaded";
}

TEST(CospreBonusesTest, LoadsValuesByCostumeId) {
    const auto bonuses = loadText(qv::testing::tsvRows(
        {qv::testing::cospreBonusRow(610019000, 1), qv::testing::cospreBonusRow(-5, -100)}));
    ASSERT_EQ(bonuses.size(), 2u);
    EXPECT_EQ((*bonuses.at(610019000))[0], 1);
    EXPECT_EQ((*bonuses.at(610019000))[22], 23);
    EXPECT_EQ((*bonuses.at(-5))[0], -100);
    EXPECT_TRUE(loadText("").empty());
}

TEST(CospreBonusesTest, RejectsBrokenLines) {
    auto row = qv::testing::cospreBonusRow(7, 0);
    auto shortRow = row;
    shortRow.pop_back();
    auto emptyLast = row;
    emptyLast.back() = "";
    auto tooLarge = row;
    tooLarge[5] = "2147483648";

    EXPECT_EQ(loadError(qv::testing::tsvRows({shortRow})), "COSPRE bonus metadata");
    EXPECT_EQ(loadError(qv::testing::tsvRows({emptyLast})), "COSPRE bonus metadata");
    EXPECT_EQ(loadError(qv::testing::tsvRows({row, row})), "Duplicate COSPRE bonus metadata");
    EXPECT_EQ(loadError(qv::testing::tsvRows({tooLarge})), "Sayı taşması: 2147483648");
    EXPECT_EQ(loadError(qv::testing::tsvRows({row}) + "\n" + qv::testing::tsvRows({row})), "COSPRE bonus metadata")
        << "an empty line inside the file has no fields";
}

TEST(CospreBonusesTest, MissingFileFails) {
    qv::testing::TempDir dir;
    pcshell::LayeredAssets source({dir.path().string()});
    EXPECT_THROW(loadCospreBonuses(source), AssetError);
}

}  // namespace
}  // namespace qv::core
