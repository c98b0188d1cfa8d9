#include "render/actors/prepared_cape_task.h"

#include <gtest/gtest.h>

#include "render/actors/actor_test_world.h"
#include "render/actors/decode_pool.h"

namespace qv::render {
namespace {

using testing::CountingLoader;
using testing::world;

std::shared_ptr<PreparedCape::Job> jobFor(std::int32_t code, std::shared_ptr<const ClanEmblem> emblem = nullptr,
                                          bool keepPixels = false) {
    auto job = std::make_shared<PreparedCape::Job>();
    job->key.capeValues[0] = code;
    job->key.capeValues[1] = 255;
    job->key.race = 2;
    job->key.keepEmblemPixels = keepPixels;
    job->key.emblem = std::move(emblem);
    return job;
}

std::shared_ptr<const ClanEmblem> emblem() {
    auto made = std::make_shared<ClanEmblem>();
    made->identity[0] = 9;
    made->image.width = 1;
    made->image.height = 1;
    made->image.pixels = {1, 2, 3, 255};
    return made;
}

TEST(PreparedCapeTask, BuildsTheCapeOfTheKeyAndSetsDone) {
    DecodePool pool(1);
    const CountingLoader files;
    const auto plain = jobFor(world().actors.capeCode);
    startPreparedCape(pool, plain, files.loader()).get();
    EXPECT_TRUE(plain->done.load());
    EXPECT_EQ(plain->error, "");
    ASSERT_NE(plain->cape, nullptr);
    EXPECT_TRUE(plain->cape->ready);
    EXPECT_TRUE(plain->cape->emblem.pixels.empty()) << "no emblem in the key, none on the cape";

    const auto attached = jobFor(world().actors.capeCode, emblem());
    prepareCape(attached, files.loader());
    EXPECT_EQ(attached->cape->emblem.pixels, (std::vector<std::uint8_t>{1, 2, 3, 255}));

    const auto kept = jobFor(world().actors.capeCode, emblem(), true);
    prepareCape(kept, files.loader());
    EXPECT_EQ(kept->cape->emblem.width, 1);
    EXPECT_TRUE(kept->cape->baseColour.hasPixels()) << "the layers are kept for re-tinting";

    const auto none = jobFor(-1, emblem());
    prepareCape(none, files.loader());
    EXPECT_FALSE(none->cape->ready);
    EXPECT_TRUE(none->cape->emblem.pixels.empty()) << "no cape, no emblem slot";
}

TEST(PreparedCapeTask, AFailingCapeFileEndsWithDoneAndTheMessage) {
    auto broken = std::make_shared<qv::testing::DataFiles>(*testing::worldFiles());
    (*broken)["item/cloak_mesh.m3cmesh"] += "x";
    const auto job = jobFor(world().actors.plainCapeCode);
    prepareCape(job, CountingLoader(broken).loader());
    EXPECT_TRUE(job->done.load());
    EXPECT_EQ(job->error, "item/cloak_mesh.m3cmesh: unexpected trailing bytes");
    EXPECT_EQ(job->cape, nullptr);
}

}  // namespace
}  // namespace qv::render
