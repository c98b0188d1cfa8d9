#include "bridge/world/preview_natives.h"

#include <gtest/gtest.h>

#include "bridge/world/native_world.h"

namespace qv::native {
namespace {

TEST(PreviewNatives, ARenderIsReportedOnlyWithATextureAndASize) {
    NativeApp world;
    PreviewTexture out{9, 9, 9, 9, 9};
    EXPECT_EQ(previewTextureA(nullptr, out), 0);
    EXPECT_EQ(out.texture, 0u) << "cleared when nothing is reported";
    world.previews.b = {12, 64, 0, 1, 1};
    EXPECT_EQ(previewTextureB(&world, out), 0) << "no height";
    world.previews.c = {12, 64, 32, 3, 4};
    ASSERT_EQ(previewTextureC(&world, out), 1);
    EXPECT_EQ(out.stamp, 3);
    EXPECT_EQ(out.generation, 4);
    world.previews.cape = {13, 8, 8, 1, 2};
    EXPECT_TRUE(gpuReadbackStats(&world, out));
    EXPECT_EQ(previewSlotTexture(&world, 4, out), 0);
    EXPECT_EQ(previewSlotTexture(&world, -1, out), 0);
}

TEST(PreviewNatives, ASlotIsReadyOnceAskedForAndRendered) {
    NativeApp world;
    const std::int32_t values[4] = {1, 2, 3, 4};
    EXPECT_FALSE(requestPreviewSlot(nullptr, 3, values, true));
    EXPECT_FALSE(requestPreviewSlot(&world, 4, values, true));
    world.previews.slots[3] = {5, 16, 16, 1, 1};
    EXPECT_FALSE(previewSlotReady(&world, 3)) << "rendered but never asked for";
    ASSERT_TRUE(requestPreviewSlot(&world, 3, values, true));
    EXPECT_EQ(world.previews.requests[3].values[2], 3);
    EXPECT_TRUE(world.previews.requests[3].flag);
    EXPECT_TRUE(previewSlotReady(&world, 3));
    world.previews.slots[3] = {};
    EXPECT_FALSE(previewSlotReady(&world, 3));
}

}  // namespace
}  // namespace qv::native
