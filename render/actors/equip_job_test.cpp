#include "render/actors/equip_job.h"

#include <gtest/gtest.h>

#include "render/actors/actor_test_world.h"
#include "render/actors/decode_pool.h"
#include "render/formats/character_file.h"
#include "testing/support/log_capture.h"

namespace qv::render {
namespace {

using testing::CountingLoader;
using testing::world;

EquipJobRequest jobFor(std::int32_t lookId, const CountingLoader& files, std::int32_t race = 1) {
    EquipJobRequest request;
    request.job = std::make_shared<Engine::EquipJob>();
    request.job->lookId = lookId;
    request.job->items = world().actors.outfit;
    request.job->clanAddon[0] = 2;
    request.job->face = 1;
    request.job->hair = 1;
    request.loader = files.loader();
    request.race = race;
    request.root = "/data";
    return request;
}

std::vector<std::string> partPaths(const ::m3::Character& body) {
    std::vector<std::string> paths;
    for (const ::m3::Part& part : body.parts) paths.push_back(part.path);
    return paths;
}

bool wears(const ::m3::Character& body, const std::string& path) {
    const std::vector<std::string> paths = partPaths(body);
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

TEST(EquipJob, RebuildsTheOwnBodyAndSetsDone) {
    DecodePool pool(2);
    const CountingLoader files;
    EquipJobRequest request = jobFor(0, files);
    request.wantsCosmetics = true;
    request.cosmeticItems[42] = 42000;
    const std::shared_ptr<Engine::EquipJob> job = startEquipJob(pool, request).get();
    EXPECT_EQ(job, request.job);
    EXPECT_TRUE(job->done.load());
    EXPECT_EQ(job->error, "");
    ASSERT_NE(job->body, nullptr);
    EXPECT_EQ(job->body->parts.size(), 17u);
    EXPECT_EQ(job->body->parts.back().path, "item/clanaddon_001_2.m3cplug");
    EXPECT_NE(job->body->parts[0].texture.sharedPixels, nullptr);
    ASSERT_NE(job->cosmetics, nullptr);
    EXPECT_EQ(job->cosmetics->slotItems, (std::map<std::int32_t, std::int32_t>{{42, 42000}}));

    // A base body the frame still holds is copied, not read.
    const CountingLoader quiet;
    EquipJobRequest held = jobFor(0, quiet);
    auto base = std::make_shared<::m3::Character>();
    ::m3::readCharacter(*base, files.loader(), "live/race-1.m3chr");
    held.baseBody = base;
    runEquipJob(held);
    EXPECT_EQ(quiet.reads("live/race-1.m3chr"), 0);
    EXPECT_EQ(held.job->body->parts.size(), 17u);
}

TEST(EquipJob, CommanderAndWornModels) {
    const CountingLoader files;
    EquipJobRequest commander = jobFor(kOwnCommanderLook, files, 2);
    commander.wantsCosmetics = true;
    runEquipJob(commander);
    EXPECT_EQ(partPaths(*commander.job->body), std::vector<std::string>{"chr/race-2/commander_coat.m3cpart"});
    EXPECT_NE(commander.job->cosmetics, nullptr) << "the cosmetic set is still built";

    // The uniform form applies the job's whole item list as race 12.
    EquipJobRequest uniform = jobFor(-qv::testing::kUniformModel, files);
    runEquipJob(uniform);
    EXPECT_EQ(uniform.job->error, "");
    EXPECT_TRUE(wears(*uniform.job->body, "item/shield_310.m3cplug"));
    EXPECT_TRUE(wears(*uniform.job->body, "item/helmet_160.m3cpart"));
    EXPECT_EQ(uniform.job->body->jointRanges, ::m3::kPlayerRigRanges);

    // A missing weapon part of a disguise: one line, a finished job without error, no weapons.
    qv::testing::LogCapture log;
    auto broken = std::make_shared<qv::testing::DataFiles>(*testing::worldFiles());
    broken->erase("item/board.m3pmesh");
    EquipJobRequest disguise = jobFor(-qv::testing::kDisguiseModel, CountingLoader(broken));
    runEquipJob(disguise);
    EXPECT_TRUE(disguise.job->done.load());
    EXPECT_EQ(disguise.job->error, "");
    EXPECT_EQ(partPaths(*disguise.job->body), std::vector<std::string>{"chr/npc-5870/robe.m3cpart"});
    EXPECT_EQ(log.count("CHAOS_WEAPONS_SKIPPED own Asset unavailable: item/board.m3pmesh"), 1);
}

TEST(EquipJob, AFailureIsStoredAndTheJobStillFinishes) {
    auto broken = std::make_shared<qv::testing::DataFiles>(*testing::worldFiles());
    broken->erase("live/race-3.m3chr");
    EquipJobRequest request = jobFor(0, CountingLoader(broken), 3);
    request.wantsCosmetics = true;
    runEquipJob(request);
    EXPECT_TRUE(request.job->done.load());
    EXPECT_EQ(request.job->error, "Asset unavailable: live/race-3.m3chr");
    EXPECT_EQ(request.job->body, nullptr);
    EXPECT_EQ(request.job->cosmetics, nullptr);
}

}  // namespace
}  // namespace qv::render
