#include "assets/items/price_table.h"

#include <gtest/gtest.h>

#include "assets/source/asset_source.h"
#include "assets/source/layered_assets.h"
#include "testing/fixtures/item_tables.h"
#include "testing/support/temp_dir.h"

namespace qv::core {
namespace {

using qv::testing::NpcPriceRow;

class PriceTableTest : public ::testing::Test {
protected:
    PriceTable load(const std::string& bytes) {
        dir_.write("live/npc-trade-prices.bin", bytes);
        pcshell::LayeredAssets source({dir_.path().string()});
        return PriceTable(source);
    }
    qv::testing::TempDir dir_;
};

TEST_F(PriceTableTest, DividesTheBasePriceByTheIndexDivisor) {
    std::array<std::uint8_t, 256> flags{};
    flags[7] = 1;
    flags[255] = 1;
    const PriceTable prices = load(qv::testing::npcTradePricesFile(
        flags, {
                   {100, 600, 0, 0, 0},       // divided
                   {200, 600, 1, 0, 0},       // full price
                   {300, 600, 0, 1, 0},       // override flag without a price
                   {400, 600, 1, 1, 999},     // override
                   {500, 7, 0, 0, 0},         // rounds down
                   {4294967295U, 12, 0, 0, 0},
               }));
    EXPECT_EQ(prices.rowCount(), 6u);
    const struct {
        std::int64_t id;
        std::int32_t index;
        std::int64_t price;
    } cases[] = {
        {100, 7, 150}, {100, 8, 100}, {100, 255, 150}, {100, 0, 100}, {100, 256, 100}, {100, -1, 100},
        {200, 7, 600}, {300, 7, 150}, {400, 7, 999},   {500, 7, 1},   {500, 1, 1},     {4294967295LL, 7, 3},
        {101, 7, -1},  {0, 7, -1},    {-100, 7, -1},   {4294967296LL + 100, 7, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(prices.find(c.id, c.index), c.price) << c.id << " at " << c.index;
}

TEST_F(PriceTableTest, AHeaderAloneIsAnEmptyTable) {
    const PriceTable prices = load(std::string(256, '\1'));
    EXPECT_EQ(prices.rowCount(), 0u);
    EXPECT_EQ(prices.find(1, 1), -1);
}

TEST_F(PriceTableTest, RejectsAShortHeaderOrPartialRow) {
    for (std::size_t size : {0u, 255u, 257u, 256u + 16u, 256u + 18u}) {
        try {
            load(std::string(size, '\0'));
            ADD_FAILURE() << size;
        } catch (const AssetError& e) {
            EXPECT_STREQ(e.what(), "NPC trade prices");
        }
    }
}

}  // namespace
}  // namespace qv::core
