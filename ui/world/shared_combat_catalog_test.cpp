#include "ui/world/shared_combat_catalog.h"

#include <gtest/gtest.h>

#include <thread>

#include "assets/combat/combat_catalog.h"
#include "assets/source/asset_source.h"
#include "assets/source/game_data_port.h"
#include "assets/source/layered_assets.h"
#include "testing/fixtures/combat_tables.h"
#include "testing/support/temp_dir.h"

namespace qv::ui {
namespace {

struct TestGameData final : qv::core::GameDataPort {
    explicit TestGameData(const qv::core::AssetSource& source) : source_(source) {}
    const qv::core::AssetSource* assets() const override { return &source_; }
    std::string patchFolder() const override { return {}; }
    int lastZone(int fallback) const override { return fallback; }
    void setLastZone(int) override {}

private:
    const qv::core::AssetSource& source_;
};

// One test only: the catalog is process-wide, so the order of these steps matters.
TEST(SharedCombatCatalogTest, FailedBuildStoresNothingThenOneCatalogForAll) {
    testing::TempDir dir;
    const pcshell::LayeredAssets source({dir.path().string()});
    const TestGameData port(source);
    EXPECT_THROW(sharedCombatCatalog(port), qv::core::AssetError);

    testing::writeDataFiles(dir, testing::combatCatalogFiles());
    std::shared_ptr<const qv::core::CombatCatalog> seen[4];
    std::vector<std::thread> threads;
    for (auto& slot : seen) threads.emplace_back([&slot, &port] { slot = sharedCombatCatalog(port); });
    for (auto& thread : threads) thread.join();
    ASSERT_NE(seen[0], nullptr);
    for (const auto& catalog : seen) EXPECT_EQ(catalog, seen[0]);
    EXPECT_TRUE(seen[0]->isKnownSkill(101001));

    std::filesystem::remove_all(dir / "live");
    EXPECT_EQ(sharedCombatCatalog(port), seen[0]) << "never rebuilt once stored";
}

}  // namespace
}  // namespace qv::ui
