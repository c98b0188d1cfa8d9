#include "assets/items/equipment_rules.h"

#include <gtest/gtest.h>

#include "assets/items/item_row.h"
#include "assets/source/asset_source.h"
#include "assets/source/layered_assets.h"
#include "testing/fixtures/item_tables.h"
#include "testing/support/seeds.h"
#include "testing/support/temp_dir.h"

namespace qv::core {
namespace {

using qv::testing::EquipmentRuleRecord;

EquipmentRules loadBytes(const std::string& bytes) {
    // Every table a test loads also starts the item-table fuzzer.
    qv::testing::writeSeed("item_tables", "rules-" + std::to_string(std::hash<std::string>{}(bytes)),
                           std::string(1, '\x01') + bytes);
    qv::testing::TempDir dir;
    dir.write("live/equipment-rules.bin", bytes);
    pcshell::LayeredAssets source({dir.path().string()});
    return loadEquipmentRules(source);
}

std::string loadError(const std::string& bytes) {
    try {
        loadBytes(bytes);
    } catch (const AssetError& e) {
        return e.what();
    }
    return "loaded";
}

const std::vector<EquipmentRuleRecord> kRecords = {
    {10, {252, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    {20, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 200}},
    {4000000000U, {}},
};

TEST(EquipmentRulesTest, CopiesTheRuleBytesIntoTheRow) {
    const EquipmentRules rules = loadBytes(qv::testing::equipmentRulesFile(kRecords));
    EXPECT_EQ(rules.count(), 3);

    ItemRow row;
    row.id = 10;
    rules.apply(row);
    EXPECT_TRUE(row.equipmentRuleFound);
    EXPECT_TRUE(row.detailsLoaded);
    EXPECT_EQ(row.amountKind, 252);
    EXPECT_EQ(row.column2, 5);
    EXPECT_EQ(row.detailValues[9], 6);
    EXPECT_EQ(row.detailValues[10], 7);
    EXPECT_EQ(row.ruleValue, 9);
    EXPECT_EQ(row.columns4to9, (std::array<std::int32_t, 6>{8, 10, 11, 12, 13, 14}));
    EXPECT_EQ(row.ruleExtra, 15);

    ItemRow last;
    last.id = 4000000000U;
    rules.apply(last);
    EXPECT_TRUE(last.equipmentRuleFound);
    EXPECT_EQ(last.ruleValue, 0);
}

TEST(EquipmentRulesTest, AnItemWithoutARuleIsMarkedSoItIsLookedUpOnce) {
    const EquipmentRules rules = loadBytes(qv::testing::equipmentRulesFile(kRecords));
    for (std::uint64_t id : {std::uint64_t{15}, std::uint64_t{1}, std::uint64_t{4000000001U},
                             std::uint64_t{0x10000000AULL}}) {
        ItemRow row;
        row.id = id;
        rules.apply(row);
        EXPECT_FALSE(row.equipmentRuleFound) << id;
        EXPECT_TRUE(row.detailsLoaded) << id;
        EXPECT_EQ(row.ruleValue, 255) << id;
        EXPECT_EQ(row.amountKind, 0) << id;
    }
}

TEST(EquipmentRulesTest, RejectsMalformedFiles) {
    const std::string valid = qv::testing::equipmentRulesFile(kRecords);
    auto withCount = [&](std::uint32_t count) {
        std::string bytes = valid;
        qv::testing::putU32BE(bytes, 8, count);
        return bytes;
    };
    std::string version2 = valid;
    qv::testing::putU32BE(version2, 4, 2);
    std::string badMagic = valid;
    badMagic[3] = 'X';

    const struct {
        std::string bytes;
        const char* message;
    } cases[] = {
        {"", "Geçersiz ekipman kuralları"},
        {"QVE", "Geçersiz ekipman kuralları"},
        {badMagic, "Geçersiz ekipman kuralları"},
        {"QVEQ", "Geçersiz ekipman kuralları"},
        {version2, "Geçersiz ekipman kuralları"},
        {valid.substr(0, 11), "Geçersiz ekipman kuralları"},
        {qv::testing::equipmentRulesFile({}), "Geçersiz item sayısı"},
        {withCount(1000001), "Geçersiz item sayısı"},
        {withCount(0xFFFFFFFF), "Geçersiz item sayısı"},
        {withCount(4), "Geçersiz ekipman kuralları"},
        {valid.substr(0, valid.size() - 1), "Geçersiz ekipman kuralları"},
        {valid + '\0', "Fazla ekipman verisi"},
        {withCount(2), "Fazla ekipman verisi"},
        {qv::testing::equipmentRulesFile({{5, {}}, {5, {}}}), "Sırasız ekipman verisi"},
        {qv::testing::equipmentRulesFile({{6, {}}, {5, {}}}), "Sırasız ekipman verisi"},
    };
    for (const auto& c : cases) EXPECT_EQ(loadError(c.bytes), c.message) << c.bytes.size() << " bytes";
}

TEST(EquipmentRulesTest, AFileOfExactlyItsRecordsLoads) {
    std::vector<EquipmentRuleRecord> records;
    for (std::uint32_t id = 1; id <= 1000; ++id) records.push_back({id * 7, {static_cast<std::uint8_t>(id)}});
    const EquipmentRules rules = loadBytes(qv::testing::equipmentRulesFile(records));
    EXPECT_EQ(rules.count(), 1000);
    for (std::uint32_t id : {1U, 500U, 999U, 1000U}) {
        ItemRow row;
        row.id = id * 7;
        rules.apply(row);
        EXPECT_TRUE(row.equipmentRuleFound);
        EXPECT_EQ(row.amountKind, static_cast<std::uint8_t>(id));
    }
}

}  // namespace
}  // namespace qv::core
