#include "assets/armor/armor_set_tables.h"

#include <gtest/gtest.h>

#include <functional>

#include "assets/source/asset_source.h"
#include "assets/source/layered_assets.h"
#include "testing/fixtures/catalog_files.h"
#include "testing/support/temp_dir.h"

namespace qv::core {
namespace {

using qv::testing::ArmorSetRows;
using qv::testing::DataFiles;

class ArmorSetTablesTest : public ::testing::Test {
protected:
    ArmorSetTables load(const std::string& prefix, int schema) {
        qv::testing::writeDataFiles(dir_, files_);
        pcshell::LayeredAssets source({dir_.path().string()});
        return loadArmorSetTables(source, prefix, schema);
    }
    std::shared_ptr<const ArmorSetTables> loadPc() {
        qv::testing::writeDataFiles(dir_, files_);
        pcshell::LayeredAssets source({dir_.path().string()});
        return loadPcArmorSetTables(source);
    }

    qv::testing::TempDir dir_;
    DataFiles files_;
};

TEST_F(ArmorSetTablesTest, LegacySetsLoadWithTheirTexts) {
    ArmorSetRows rows = qv::testing::legacyArmorSetRows(120, 500);
    rows.append(qv::testing::legacyArmorSetRows(255, 900));
    qv::testing::putArmorSetFiles(files_, qv::testing::kLegacyArmorSetPrefix, rows);

    const ArmorSetTables tables = load(kLegacyArmorSetPrefix, kLegacyArmorSetSchema);
    EXPECT_EQ(tables.schema, kLegacyArmorSetSchema);
    ASSERT_EQ(tables.setItems.size(), 10u);
    const ArmorSetItem& item = tables.setItems.at(502);
    EXPECT_EQ(item.setId, 120);
    EXPECT_EQ(item.pieceCode, 7);
    EXPECT_TRUE(item.flag);
    EXPECT_EQ(item.text, "Piece 7");
    ASSERT_EQ(tables.bonuses.size(), 6u);
    const ArmorSetBonus& bonus = tables.bonuses.at(1202578);
    EXPECT_EQ(bonus.first, 2);
    EXPECT_EQ(bonus.second, 3);
    EXPECT_EQ(bonus.values, (std::array<std::int32_t, 6>{1, 2, 3, 4, 5, 10}));
    EXPECT_TRUE(bonus.lines.empty());
    ASSERT_EQ(tables.members.at(255).size(), 5u);
    EXPECT_EQ(tables.members.at(255)[4].pieceCode, 9);
    EXPECT_EQ(tables.members.at(255)[4].text, "Member 9");
    EXPECT_TRUE(tables.clientSetNames.empty());
}

TEST_F(ArmorSetTablesTest, PcSetsMapTheRawValuesAndBuildLines) {
    files_[qv::testing::kPcArmorSetVersionPath] = "2\n";
    qv::testing::putArmorSetFiles(files_, qv::testing::kPcArmorSetPrefix,
                                  qv::testing::pcArmorSetRows(130, 700, "Dragon"));

    const auto tables = loadPc();
    ASSERT_NE(tables, nullptr);
    EXPECT_EQ(tables->schema, kPcArmorSetSchema);
    EXPECT_EQ(tables->setItems.at(700).text, "");
    EXPECT_FALSE(tables->setItems.at(700).flag);
    EXPECT_EQ(tables->clientSetNames.at(130), "Dragon");
    // Raw value v (field v) of step 0 is v - 10, and 0 for every fourth v.
    const ArmorSetBonus& bonus = tables->bonuses.at(1300530);
    EXPECT_EQ(bonus.rawValues[0], -9);
    EXPECT_EQ(bonus.rawValues[3], 0);
    EXPECT_EQ(bonus.first, -9);
    EXPECT_EQ(bonus.second, -8);
    EXPECT_EQ(bonus.values, (std::array<std::int32_t, 6>{-1, 0, 1, 0, 3, 4}));
    EXPECT_EQ(bonus.name, "Dragon 3");
    ASSERT_EQ(bonus.lines.size(), 17u);  // 23 values, 6 of them zero
    EXPECT_EQ(bonus.lines.front(), "-9");
    EXPECT_EQ(bonus.lines.back(), "+13");
}

struct BrokenCase {
    const char* name;
    int schema;
    std::function<void(ArmorSetRows&)> breakRows;
    const char* message;
};

class ArmorSetErrorTest : public ArmorSetTablesTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(ArmorSetErrorTest, FailsWithItsText) {
    const BrokenCase& c = GetParam();
    const bool pc = c.schema == kPcArmorSetSchema;
    ArmorSetRows rows = pc ? qv::testing::pcArmorSetRows(120, 500, "Set") : qv::testing::legacyArmorSetRows(120, 500);
    c.breakRows(rows);
    const char* prefix = pc ? kPcArmorSetPrefix : kLegacyArmorSetPrefix;
    qv::testing::putArmorSetFiles(files_, prefix, rows);
    try {
        load(prefix, c.schema);
        FAIL() << "loaded";
    } catch (const AssetError& e) {
        EXPECT_STREQ(e.what(), c.message);
    }
}

const BrokenCase kBrokenCases[] = {
    {"ItemFieldCount", 0, [](ArmorSetRows& r) { r.items[0].pop_back(); }, "Armor set item metadata"},
    {"PcItemFieldCount", 1, [](ArmorSetRows& r) { r.items[0].push_back("x"); }, "Armor set item metadata"},
    {"SetId99", 0, [](ArmorSetRows& r) { r.items[0][1] = "99"; }, "Invalid armor set piece"},
    {"PieceCode4", 0, [](ArmorSetRows& r) { r.items[0][2] = "4"; }, "Invalid armor set piece"},
    {"FlagTrue", 0, [](ArmorSetRows& r) { r.items[0][3] = "true"; }, "Invalid armor set piece"},
    {"DuplicateItem", 0, [](ArmorSetRows& r) { r.items[1][0] = r.items[0][0]; }, "Duplicate armor set item"},
    {"ItemIdNotANumber", 0, [](ArmorSetRows& r) { r.items[0][0] = "12a"; }, "Sayı değil: 12a"},
    {"SetIdOverflow", 0, [](ArmorSetRows& r) { r.items[0][1] = "2147483648"; }, "Sayı taşması: 2147483648"},
    {"BonusFieldCount", 0, [](ArmorSetRows& r) { r.bonuses[0].push_back("1"); }, "Armor set bonus metadata"},
    {"DuplicateBonus", 0, [](ArmorSetRows& r) { r.bonuses[1][0] = r.bonuses[0][0]; }, "Duplicate armor set bonus"},
    {"MissingFullSetBonus", 0, [](ArmorSetRows& r) { r.bonuses.erase(r.bonuses.begin() + 1); },
     "Incomplete armor set bonus"},
    {"PcBonusMaskZero", 1, [](ArmorSetRows& r) { r.bonuses[0][0] = "1200000"; }, "Invalid exact set bonus identity"},
    {"PcBonusMaskOutside", 1, [](ArmorSetRows& r) { r.bonuses[0][0] = "1200001"; },
     "Invalid exact set bonus identity"},
    {"PcBonusSetOutside", 1, [](ArmorSetRows& r) { r.bonuses[0][0] = "2560530"; }, "Invalid exact set bonus identity"},
    {"PcBonusNegative", 1, [](ArmorSetRows& r) { r.bonuses[0][0] = "-1200530"; }, "Invalid exact set bonus identity"},
    {"PcBonusNameEmpty", 1, [](ArmorSetRows& r) { r.bonuses[0][24] = ""; }, "Invalid exact set bonus identity"},
    {"MemberTextEmpty", 0, [](ArmorSetRows& r) { r.members[0][2] = ""; }, "Armor set member metadata"},
    {"MemberFieldCount", 1, [](ArmorSetRows& r) { r.members[0].pop_back(); }, "Armor set member metadata"},
    {"ConflictingSetName", 1, [](ArmorSetRows& r) { r.members[3][3] = "Other"; }, "Conflicting client set name"},
    {"RepeatedMemberPiece", 0, [](ArmorSetRows& r) { r.members[4][1] = "5"; }, "Invalid armor set member"},
    {"MemberPiece10", 0, [](ArmorSetRows& r) { r.members[4][1] = "10"; }, "Invalid armor set member"},
    {"FourMembers", 0, [](ArmorSetRows& r) { r.members.pop_back(); }, "Incomplete armor set members"},
    {"NoMembers", 0, [](ArmorSetRows& r) { r.members.clear(); }, "Missing armor set members"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ArmorSetErrorTest, ::testing::ValuesIn(kBrokenCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ArmorSetTablesTest, PcFormDoesNotNeedEveryFullSetStep) {
    ArmorSetRows rows = qv::testing::pcArmorSetRows(140, 100, "Set");
    rows.bonuses.erase(rows.bonuses.begin() + 1);
    qv::testing::putArmorSetFiles(files_, qv::testing::kPcArmorSetPrefix, rows);
    EXPECT_EQ(load(kPcArmorSetPrefix, kPcArmorSetSchema).bonuses.size(), 2u);
}

TEST_F(ArmorSetTablesTest, MissingFileFailsWithTheSourceError) {
    files_[std::string(qv::testing::kLegacyArmorSetPrefix) + "items.tsv"] = "";
    EXPECT_THROW(load(kLegacyArmorSetPrefix, kLegacyArmorSetSchema), AssetError);
}

TEST_F(ArmorSetTablesTest, PcVersionFileDecidesWhetherPcSetsLoad) {
    qv::testing::putArmorSetFiles(files_, qv::testing::kPcArmorSetPrefix, qv::testing::pcArmorSetRows(150, 1, "S"));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(loadPc(), nullptr) << "no version file";
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("PC_ARMOR_SETS_SKIPPED error=Asset bulunamadı: live/ui/lumora/armor-sets/version"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("PC_ARMOR_SETS_SKIPPED"), log.rfind("PC_ARMOR_SETS_SKIPPED"));

    files_[qv::testing::kPcArmorSetVersionPath] = "";
    EXPECT_EQ(loadPc(), nullptr) << "empty version file";

    for (const char* unsupported : {"2", "2\r\n", "1\n", "2\n\n"}) {
        files_[qv::testing::kPcArmorSetVersionPath] = unsupported;
        try {
            loadPc();
            ADD_FAILURE() << "accepted version " << unsupported;
        } catch (const AssetError& e) {
            EXPECT_STREQ(e.what(), "Unsupported PC armor set schema");
        }
    }

    files_[qv::testing::kPcArmorSetVersionPath] = "2\n";
    const auto tables = loadPc();
    ASSERT_NE(tables, nullptr);
    EXPECT_EQ(tables->setItems.size(), 5u);
}

}  // namespace
}  // namespace qv::core
