#include "assets/items/item_source_tables.h"

#include <gtest/gtest.h>

#include "assets/source/asset_source.h"
#include "assets/source/layered_assets.h"
#include "testing/fixtures/catalog_files.h"
#include "testing/support/temp_dir.h"

namespace qv::core {
namespace {

using qv::testing::TextRows;

// An extension row of 55 columns: table, suffix, name, base, description.
std::vector<std::string> extensionRow(const std::string& table, const std::string& suffix, const std::string& name,
                                      const std::string& base, const std::string& description = "") {
    std::vector<std::string> row(55, "0");
    row[0] = table;
    row[1] = suffix;
    row[2] = name;
    row[3] = base;
    row[4] = description;
    return row;
}

class ItemSourceTablesTest : public ::testing::Test {
protected:
    ItemSourceTables load(const TextRows& sources, const TextRows& extensions) {
        dir_.write("live/item-source.tsv", qv::testing::tsvRows(sources));
        dir_.write("live/item-extensions.tsv", qv::testing::tsvRows(extensions));
        pcshell::LayeredAssets source({dir_.path().string()});
        return ItemSourceTables(source);
    }
    std::string loadError(const TextRows& sources, const TextRows& extensions) {
        try {
            load(sources, extensions);
        } catch (const AssetError& e) {
            return e.what();
        }
        return "loaded";
    }
    qv::testing::TempDir dir_;
};

TEST_F(ItemSourceTablesTest, KeysRowsAndBuildsRowsFromBaseAndExtension) {
    const ItemSourceTables tables = load(
        {{"120000", "3", "Old Name", "Old"}, {"120000", "3", "Axe", "Heavy"}, {"130000", "4", "Bow", "Long"}, {"7"}},
        {extensionRow("3", "1", "Axe(+1)", "0", "Better"), extensionRow("3", "2", "Rusty", "0"),
         extensionRow("3", "2", "Exact", "120000"), extensionRow("3", "1", "Axe(+1)", "0", "Better")});
    EXPECT_EQ(tables.sources.size(), 3u);
    EXPECT_EQ(tables.sources.at(120000)[2], "Axe") << "a later row with the same key replaces the earlier";
    EXPECT_EQ(tables.extensions.size(), 3u) << "an identical repeat is ignored";
    EXPECT_EQ(tables.extensions.at({3, 1, 0}).size(), 54u);
    EXPECT_TRUE(tables.resolved.empty()) << "its users fill it, the load does not";

    const auto plain = tables.rowFor(120000);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->name, "Axe");
    EXPECT_EQ(plain->detailText, "Heavy");

    const auto upgraded = tables.rowFor(120001);
    ASSERT_NE(upgraded, nullptr);
    EXPECT_EQ(upgraded->id, 120001u);
    EXPECT_EQ(upgraded->name, "Axe(+1)");
    EXPECT_EQ(upgraded->detailText, "Better");

    const auto exact = tables.rowFor(120002);
    ASSERT_NE(exact, nullptr);
    EXPECT_EQ(exact->name, "Exact Axe") << "the exact extension wins over the general one";
    EXPECT_EQ(exact->detailText, "Heavy");

    EXPECT_EQ(tables.rowFor(120003), nullptr) << "a suffix without an extension row";
    EXPECT_EQ(tables.rowFor(130000)->name, "Bow");
    EXPECT_EQ(tables.rowFor(140000), nullptr);
}

TEST_F(ItemSourceTablesTest, ABaseRowTooShortForItsReadsGivesNoRow) {
    const ItemSourceTables tables = load({{"7000", "1", "Name"}, {"8000", "x", "Name", "Text"}}, {});
    EXPECT_THROW(tables.rowFor(7000), AssetError);
    EXPECT_EQ(tables.findRow(7000), nullptr);
    EXPECT_EQ(tables.findRow(8000), nullptr);
}

TEST_F(ItemSourceTablesTest, RejectsBrokenTables) {
    auto shortRow = extensionRow("1", "1", "A", "0");
    shortRow.pop_back();
    EXPECT_EQ(loadError({}, {shortRow}), "Short item extension row");
    EXPECT_EQ(loadError({}, {extensionRow("1", "1", "A", "0"), extensionRow("1", "1", "B", "0")}),
              "Ambiguous exact item extension identity");
    auto longer = extensionRow("1", "1", "A", "0");
    longer.push_back("extra");
    EXPECT_EQ(loadError({}, {extensionRow("1", "1", "A", "0"), longer}), "Ambiguous exact item extension identity");
    EXPECT_EQ(loadError({{"x1"}}, {}), "Sayı değil: x1");
    EXPECT_EQ(loadError({}, {extensionRow("1", "1", "A", "1.5")}), "Sayı değil: 1.5");
}

}  // namespace
}  // namespace qv::core
