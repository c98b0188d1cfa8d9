#include "assets/items/item_catalog.h"

#include <gtest/gtest.h>

#include <thread>

#include "assets/source/asset_source.h"
#include "assets/source/layered_assets.h"
#include "testing/fixtures/catalog_files.h"
#include "testing/fixtures/item_tables.h"
#include "testing/support/temp_dir.h"

namespace qv::core {
namespace {

using qv::testing::CompactItemTableWriter;
using qv::testing::DataFiles;

class ItemCatalogTest : public ::testing::Test {
protected:
    std::unique_ptr<ItemCatalog> build() {
        qv::testing::writeDataFiles(dir_, files_);
        source_ = std::make_unique<pcshell::LayeredAssets>(std::vector<std::string>{dir_.path().string()});
        return std::make_unique<ItemCatalog>(*source_);
    }
    // `count` items with ids first, first + step, ...; names "Item <id>".
    void useItems(std::uint32_t first, std::uint32_t count, std::uint32_t step = 1) {
        CompactItemTableWriter writer;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t id = first + i * step;
            writer.addItem(id, CompactItemTableWriter::Values{}, "Item " + std::to_string(id), "");
        }
        files_["live/lumora-items.bin"] = writer.bytes();
    }

    qv::testing::TempDir dir_;
    DataFiles files_ = qv::testing::itemCatalogFiles();
    std::unique_ptr<pcshell::LayeredAssets> source_;
};

TEST_F(ItemCatalogTest, FindsAndCompletesACompactRow) {
    files_["live/item-amounts.bin"] = qv::testing::itemAmountsFile({{1000, 7, 3, 9}});
    files_["live/equipment-rules.bin"] = qv::testing::equipmentRulesFile({{1000, {1, 2, 3, 4, 5, 6}}});
    const auto catalog = build();

    const auto row = catalog->find(1000);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->name, "Dagger");
    EXPECT_EQ(row->detailText, "A short blade");
    EXPECT_EQ(row->icon, 17);
    EXPECT_TRUE(row->equipmentRuleFound);
    EXPECT_TRUE(row->detailsLoaded);
    EXPECT_EQ(row->ruleValue, 6);
    EXPECT_TRUE(row->amountLoaded);
    EXPECT_EQ(row->amountKind, 7) << "item amounts are applied after the equipment rule";
    EXPECT_EQ(row->amountValue, 3);
    EXPECT_EQ(row->amountExtra, 9);
    EXPECT_EQ(catalog->find(1000), row) << "a built row is kept";

    EXPECT_EQ(catalog->find(999), nullptr);
    EXPECT_EQ(itemDisplayName(*catalog, 1000), "Dagger");
    EXPECT_EQ(itemDisplayName(*catalog, 0), "Empty");
    EXPECT_EQ(itemDisplayName(*catalog, 123), "Item #123");
    EXPECT_EQ(catalog->pcArmorSets(), nullptr);
}

TEST_F(ItemCatalogTest, SetsTheBadgeFromTheName) {
    CompactItemTableWriter writer;
    writer.addItem(5, CompactItemTableWriter::Values{}, "Shield (+9)", "");
    writer.addItem(340120791, CompactItemTableWriter::Values{}, "Helmet", "");
    files_["live/lumora-items.bin"] = writer.bytes();
    const auto catalog = build();
    EXPECT_EQ(catalog->find(5)->badge, "+9");
    EXPECT_EQ(catalog->find(340120791)->badge, "OLD");
}

TEST_F(ItemCatalogTest, EveryRequiredTableMustBePresent) {
    for (const char* path : {"live/lumora-items.bin", "live/item-source.tsv", "live/item-extensions.tsv",
                             "live/equipment-rules.bin", "live/item-amounts.bin", "live/cospre-bonuses.tsv",
                             "live/armor-set-items.tsv", "live/armor-set-bonuses.tsv", "live/armor-set-members.tsv"}) {
        qv::testing::TempDir dir;
        DataFiles files = qv::testing::itemCatalogFiles();
        files.erase(path);
        qv::testing::writeDataFiles(dir, files);
        pcshell::LayeredAssets source({dir.path().string()});
        try {
            ItemCatalog catalog(source);
            ADD_FAILURE() << "built without " << path;
        } catch (const AssetError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Asset bulunamadı: ") + path);
        }
    }
}

TEST_F(ItemCatalogTest, BrokenTablesEndTheConstruction) {
    const struct {
        const char* path;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"live/lumora-items.bin", "LQITEM01", "Lumora compact item format"},
        {"live/equipment-rules.bin", "QVEQ", "Geçersiz ekipman kuralları"},
        {"live/item-amounts.bin", "1234567", "ITEM amount metadata"},
        {"live/cospre-bonuses.tsv", "1\t2\n", "COSPRE bonus metadata"},
        {"live/armor-set-items.tsv", "1\t120\t5\t1\tA\n", "Missing armor set members"},
        {"live/item-extensions.tsv", "1\t2\n", "Short item extension row"},
        {"live/lumora-base-icons.tsv", "1\t2\t3\n", "Lumora base icon map fields"},
        {"live/lumora-base-icons.tsv", "1\t0\n", "Lumora base icon map identity"},
        {"live/lumora-base-icons.tsv", "0\t5\n", "Lumora base icon map identity"},
        {"live/lumora-base-icons.tsv", "1\t5\n1\t6\n", "Lumora base icon map identity"},
        {"live/lumora-base-icons.tsv", "1\t2147483648\n", "Sayı taşması: 2147483648"},
        {"live/lumora-base-icons.tsv", "1\tx\n", "Sayı değil: x"},
        {"live/item-procs.tsv", "1\t3\t1\t100\n", "Item proc fields"},
        {"live/item-procs.tsv", "1\t3\t1\t100\t\n", "Item proc fields"},
        {"live/item-procs.tsv", "1\t4\t1\t100\tx\n", "Item proc identity"},
        {"live/item-procs.tsv", "1\t3\t0\t100\tx\n", "Item proc identity"},
        {"live/item-procs.tsv", "1\t3\t50\t49\tx\n", "Item proc identity"},
        {"live/item-procs.tsv", "1\t13\t1\t101\tx\n", "Item proc identity"},
        {"live/item-procs.tsv", "0\t3\t1\t1\tx\n", "Item proc identity"},
        {"live/item-procs.tsv", "4294967296\t3\t1\t1\tx\n", "Item proc identity"},
        {"live/item-procs.tsv", "1\t3\t1\t1\tx\n1\t3\t1\t1\ty\n", "Item proc identity"},
        {"live/item-procs.tsv", "1\t3\t1\t2147483648\tx\n", "Sayı taşması: 2147483648"},
        {"live/ui/lumora/armor-sets/version", "3\n", "Unsupported PC armor set schema"},
    };
    for (const auto& c : cases) {
        qv::testing::TempDir dir;
        DataFiles files = qv::testing::itemCatalogFiles();
        files[c.path] = c.bytes;
        qv::testing::writeDataFiles(dir, files);
        pcshell::LayeredAssets source({dir.path().string()});
        try {
            ItemCatalog catalog(source);
            ADD_FAILURE() << "built with " << c.path << ": " << c.bytes;
        } catch (const AssetError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.path << ": " << c.bytes;
        }
    }
}

TEST_F(ItemCatalogTest, BaseIconsAndProcsAreOptional) {
    ::testing::internal::CaptureStderr();
    const auto catalog = build();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(catalog->baseIcons().empty());
    EXPECT_TRUE(catalog->itemProcs().empty());
    EXPECT_NE(log.find("ITEM_TABLE_SKIPPED path=live/lumora-base-icons.tsv"), std::string::npos) << log;
    EXPECT_NE(log.find("ITEM_TABLE_SKIPPED path=live/item-procs.tsv"), std::string::npos) << log;
}

TEST_F(ItemCatalogTest, BaseIconsFillOnlyMissingIcons) {
    CompactItemTableWriter writer;
    CompactItemTableWriter::Values withIcon{};
    withIcon[0] = 44;
    writer.addItem(1, CompactItemTableWriter::Values{}, "No icon", "");
    writer.addItem(2, withIcon, "Own icon", "");
    files_["live/lumora-items.bin"] = writer.bytes();
    files_["live/lumora-base-icons.tsv"] = "1\t501\n2\t502\n";
    files_["live/item-procs.tsv"] = "2\t13\t5\t10\tBurns\n";
    const auto catalog = build();
    EXPECT_EQ(catalog->find(1)->icon, 501);
    EXPECT_EQ(catalog->find(2)->icon, 44);
    const ItemProc& proc = catalog->itemProcs().at(2);
    EXPECT_EQ(proc.kind, 13);
    EXPECT_EQ(proc.minimum, 5);
    EXPECT_EQ(proc.maximum, 10);
    EXPECT_EQ(proc.text, "Burns");
}

TEST_F(ItemCatalogTest, CostumeItemsCarryTheirBonus) {
    CompactItemTableWriter writer;
    CompactItemTableWriter::Values costume{};
    costume[1] = 252;
    writer.addItem(77, costume, "Costume", "");
    writer.addItem(78, costume, "Costume without bonus", "");
    writer.addItem(79, CompactItemTableWriter::Values{}, "Plain", "");
    writer.addItem(610019000, CompactItemTableWriter::Values{}, "Special costume", "");
    files_["live/lumora-items.bin"] = writer.bytes();
    files_["live/equipment-rules.bin"] = qv::testing::equipmentRulesFile({{1, {}}});
    files_["live/cospre-bonuses.tsv"] =
        qv::testing::tsvRows({qv::testing::cospreBonusRow(77, 10), qv::testing::cospreBonusRow(79, 20),
                              qv::testing::cospreBonusRow(610019000, 30)});
    const auto catalog = build();
    ASSERT_NE(catalog->find(77)->costumeBonus, nullptr);
    EXPECT_EQ((*catalog->find(77)->costumeBonus)[0], 10);
    EXPECT_EQ(catalog->find(77)->costumeBonus, catalog->cospreBonuses().at(77)) << "shared, not copied";
    EXPECT_EQ(catalog->find(78)->costumeBonus, nullptr);
    EXPECT_EQ(catalog->find(79)->costumeBonus, nullptr) << "only costume items look their bonus up";
    EXPECT_EQ((*catalog->find(610019000)->costumeBonus)[0], 30);
}

TEST_F(ItemCatalogTest, ItemsOutsideTheCompactTableComeFromTheSourceTables) {
    files_["live/item-source.tsv"] = "5000\t1\tLantern\tBright\n";
    files_["live/item-amounts.bin"] = qv::testing::itemAmountsFile({{5000, 2, 8, 0}});
    const auto catalog = build();
    const auto row = catalog->find(5000);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->name, "Lantern");
    EXPECT_EQ(row->amountValue, 8);
    EXPECT_TRUE(row->detailsLoaded);
    EXPECT_FALSE(row->equipmentRuleFound);
    EXPECT_NE(catalog->find(5000), row) << "source rows are not kept in the row cache";
    EXPECT_EQ(catalog->find(5001), nullptr);
}

TEST_F(ItemCatalogTest, TheRowCacheDropsTheOldestRowsFirst) {
    useItems(1, 4097);
    const auto catalog = build();
    const auto first = catalog->find(1);
    EXPECT_EQ(catalog->find(1), first);
    for (std::uint64_t id = 2; id <= 4096; ++id) catalog->find(id);
    EXPECT_EQ(catalog->find(1), first) << "4,096 rows fit";
    catalog->find(4097);
    const auto rebuilt = catalog->find(1);
    EXPECT_NE(rebuilt, first) << "the 4,097th row pushed out the first";
    EXPECT_EQ(first->name, "Item 1") << "a row outlives its eviction";
    EXPECT_EQ(rebuilt->name, "Item 1");
}

TEST_F(ItemCatalogTest, PotionFieldsSurviveTheRowsEviction) {
    useItems(1, 4097);
    files_["live/item-amounts.bin"] = qv::testing::itemAmountsFile({{1, 7, 3, 9}});
    const auto catalog = build();
    EXPECT_FALSE(catalog->setPotion(999999, {1, 2, 3, 4})) << "no row, nothing kept";
    ASSERT_TRUE(catalog->setPotion(1, {101001, 5, 500, -25}));

    for (std::uint64_t id = 1; id <= 4097; ++id) catalog->find(id);  // pushes item 1 out
    const auto row = catalog->find(1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->potionSkillId, 101001);
    EXPECT_EQ(row->amountKind, 5) << "the potion table overrides the item amounts";
    EXPECT_EQ(row->amountValue, 500);
    EXPECT_EQ(row->amountExtra, -25);
    EXPECT_TRUE(row->amountLoaded);
}

TEST_F(ItemCatalogTest, PcArmorSetsLoadOnceWhenTheVersionSaysSo) {
    files_[qv::testing::kPcArmorSetVersionPath] = "2\n";
    qv::testing::putArmorSetFiles(files_, qv::testing::kPcArmorSetPrefix, qv::testing::pcArmorSetRows(200, 1, "Set"));
    const auto catalog = build();
    const auto tables = catalog->pcArmorSets();
    ASSERT_NE(tables, nullptr);
    EXPECT_EQ(tables->clientSetNames.at(200), "Set");

    // A later call (the buff panel's) does nothing, even when the data changed.
    dir_.write(qv::testing::kPcArmorSetVersionPath, "9\n");
    EXPECT_NO_THROW(catalog->ensurePcArmorSets(*source_));
    EXPECT_EQ(catalog->pcArmorSets(), tables);
}

class ItemRequestQueueTest : public ItemCatalogTest {
protected:
    void SetUp() override {
        useItems(1, 3000);
        catalog_ = build();
    }
    std::vector<std::uint32_t> queued() {
        const auto ids = catalog_->takeRequests(ItemCatalog::kMaxRequests + 1);
        // Put them back in the same order so the queue is unchanged.
        std::lock_guard lock(catalog_->mutex());
        for (std::uint32_t id : ids) catalog_->touch(id);
        return ids;
    }
    std::unique_ptr<ItemCatalog> catalog_;
};

TEST_F(ItemRequestQueueTest, LookupsQueueRequestsOnlyWhilePrefetching) {
    catalog_->find(5);
    EXPECT_TRUE(queued().empty());

    catalog_->setPrefetch(true, {9});
    catalog_->find(5);
    catalog_->find(6);
    catalog_->find(5);
    catalog_->find(9);
    catalog_->find(0);
    catalog_->find(4294967296ULL);
    EXPECT_EQ(queued(), (std::vector<std::uint32_t>{9, 5, 6})) << "priority ids go to the front, no repeats";
    EXPECT_NE(catalog_->find(6), nullptr) << "the compact row is still returned";

    EXPECT_EQ(catalog_->takeRequests(1), (std::vector<std::uint32_t>{9}));
    catalog_->find(9);
    EXPECT_EQ(queued(), (std::vector<std::uint32_t>{9, 5, 6})) << "an id that left the queue can come back";
}

TEST_F(ItemRequestQueueTest, AFullQueueMakesRoomOnlyForPriorityIds) {
    catalog_->setPrefetch(true, {2500, 2501, 7});
    {
        std::lock_guard lock(catalog_->mutex());
        catalog_->touch(7);
        for (std::uint32_t id = 100; queued().size() < ItemCatalog::kMaxRequests; ++id) catalog_->touch(id);
    }
    auto before = queued();
    ASSERT_EQ(before.size(), ItemCatalog::kMaxRequests);
    const std::uint32_t newest = before.back();

    catalog_->find(2600);
    EXPECT_EQ(queued(), before) << "a plain id is dropped when the queue is full";

    catalog_->find(2500);
    const auto after = queued();
    ASSERT_EQ(after.size(), ItemCatalog::kMaxRequests);
    EXPECT_EQ(after.front(), 2500u);
    EXPECT_EQ(std::count(after.begin(), after.end(), newest), 0) << "the newest plain id made room";
    EXPECT_EQ(after[1], 7u);
}

TEST_F(ItemRequestQueueTest, AQueueOfPriorityIdsOnlyStaysFull) {
    std::set<std::uint32_t> priority;
    for (std::uint32_t id = 1; id <= ItemCatalog::kMaxRequests + 1; ++id) priority.insert(id);
    catalog_->setPrefetch(true, priority);
    for (std::uint32_t id = 1; id <= ItemCatalog::kMaxRequests + 1; ++id) catalog_->find(id);
    const auto ids = queued();
    ASSERT_EQ(ids.size(), ItemCatalog::kMaxRequests);
    EXPECT_EQ(ids.front(), ItemCatalog::kMaxRequests);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), ItemCatalog::kMaxRequests + 1), 0);
}

TEST_F(ItemRequestQueueTest, ANewGenerationRequeuesThePriorityIds) {
    catalog_->setPrefetch(true, {3, 4});
    catalog_->find(10);
    catalog_->find(11);
    const std::int64_t changes = catalog_->changeCounter();
    catalog_->setGeneration(0);
    EXPECT_EQ(catalog_->changeCounter(), changes) << "the same generation changes nothing";
    catalog_->setGeneration(5);
    EXPECT_EQ(catalog_->changeCounter(), changes + 1);
    const auto ids = queued();
    EXPECT_EQ(ids.size(), 2u);
    EXPECT_EQ(std::set<std::uint32_t>(ids.begin(), ids.end()), (std::set<std::uint32_t>{3, 4}));
    catalog_->request(0);
    catalog_->request(12);
    EXPECT_EQ(queued().back(), 12u);
}

TEST_F(ItemCatalogTest, ConcurrentReadersAlwaysSeeCompleteRows) {
    useItems(1, 6000);
    files_["live/equipment-rules.bin"] = qv::testing::equipmentRulesFile({{1, {9}}});
    const auto catalog = build();
    std::vector<std::thread> readers;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&, t] {
            std::vector<std::shared_ptr<const ItemRow>> held;
            for (int round = 0; round < 3; ++round) {
                for (std::uint64_t id = 1 + t; id <= 6000; id += 7) {
                    auto row = catalog->find(id);
                    if (!row || row->name != "Item " + std::to_string(id) || !row->detailsLoaded ||
                        !row->amountLoaded) {
                        ++wrong;
                    }
                    if (id % 100 == 1) held.push_back(std::move(row));
                }
            }
            for (const auto& row : held) {
                if (row->name != "Item " + std::to_string(row->id)) ++wrong;
            }
        });
    }
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(catalog->find(1)->amountKind, 9);
}

}  // namespace
}  // namespace qv::core
