// The zone size estimate: the shadow mask's floor, the source entries and
// the eighth added on top.

#include "render/frame/zone_bytes.h"

#include <gtest/gtest.h>

#include "render/records/shadow_source_graph.h"
#include "render/records/zone_records.h"

namespace qv::render {
namespace {

TEST(ZoneBytes, AnEmptyZoneCountsTheShadowFloorAndEveryArrayCountsOnTop) {
    const TerrainData terrain;
    const WorldObjects objects;
    const SpatialGrid grid;
    EXPECT_EQ(estimateZoneBytes(terrain, objects, grid), 16'777'216u + 2'097'152u);

    TerrainData big;
    big.shadow.mask.assign(20'000'000, 1);
    big.heights.assign(1000, 0.0f);
    WorldObjects withBatch;
    withBatch.batches.resize(1);
    withBatch.batches[0].vertices.resize(10);
    ::m3::ShadowSourceGraph sources;
    sources.sources["zones/a.gtd"] = {};
    const std::uint64_t arrays = 20'000'000 + 4'000 + sizeof(ObjectBatch) + 10 * 52 + (11 + 128);
    EXPECT_EQ(estimateZoneBytes(big, withBatch, grid, nullptr, &sources), arrays + arrays / 8);
}

}  // namespace
}  // namespace qv::render
