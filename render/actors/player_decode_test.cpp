#include "render/actors/player_decode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <limits>

#include "render/actors/actor_test_world.h"
#include "render/actors/decode_pool.h"
#include "render/catalogs/cape_catalog.h"
#include "testing/gamedata/actor_kit.h"
#include "testing/support/failure_text.h"
#include "testing/support/log_capture.h"

namespace qv::render {
namespace {

using testing::CountingLoader;
using testing::outfitLook;
using testing::world;

PlayerDecodeRequest requestFor(
    const PlayerLook& look, const CountingLoader& files,
    std::shared_ptr<PlayerRenderer::LookCache> looks = std::make_shared<PlayerRenderer::LookCache>()) {
    PlayerDecodeRequest request;
    request.loader = files.loader();
    request.look = look;
    request.root = "/data";
    request.looks = std::move(looks);
    return request;
}

std::string decodeFailure(const PlayerDecodeRequest& request) {
    return qv::testing::failureText([&] { decodePlayer(request); });
}

std::vector<std::string> partPaths(const ::m3::Character& body) {
    std::vector<std::string> paths;
    for (const ::m3::Part& part : body.parts) paths.push_back(part.path);
    return paths;
}

// The cape's pixels by the arithmetic: the colour tinted channel by channel,
// then the pattern's nearest texel laid over by its alpha.
std::vector<std::uint8_t> expectedCapePixels() {
    const qv::testing::ActorWorld& actors = world().actors;
    const qv::testing::RgbaImage& colour = actors.capes.textures.at("item/cloak_c_03.dxt");
    const qv::testing::RgbaImage& pattern = actors.capes.textures.at("item/cloak_m_12.dxt");
    std::vector<std::uint8_t> out;
    for (int y = 0; y < colour.height; ++y) {
        for (int x = 0; x < colour.width; ++x) {
            const auto base = colour.texel(x, y);
            const auto over = pattern.texel(x * pattern.width / colour.width, y * pattern.height / colour.height);
            for (int c = 0; c < 3; ++c) {
                const int tinted =
                    std::min(255, (base[std::size_t(c)] * actors.capeTint[std::size_t(c)] * 2 + 127) / 255);
                out.push_back(std::uint8_t((over[std::size_t(c)] * over[3] + tinted * (255 - over[3])) / 255));
            }
            out.push_back(base[3]);
        }
    }
    return out;
}

TEST(PlayerDecode, EveryRaceDecodesOnThePoolDressedPosedAndCaped) {
    qv::testing::LogCapture log;
    DecodePool pool(4);
    const CountingLoader files;
    auto looks = std::make_shared<PlayerRenderer::LookCache>();
    std::vector<std::future<PlayerRenderer::Instance>> decodes;
    for (int race : world().races) {
        decodes.push_back(startPlayerDecode(pool, requestFor(outfitLook(race, race), files, looks)));
    }
    for (std::size_t i = 0; i < decodes.size(); ++i) {
        const int race = world().races[i];
        SCOPED_TRACE(race);
        const PlayerRenderer::Instance decoded = decodes[i].get();
        EXPECT_TRUE(decoded.cpuOnly());
        EXPECT_EQ(decoded.look.attributes[1], float(race));
        const std::string folder = "chr/race-" + std::to_string(race) + "/";
        const std::vector<std::string> expected = {
            folder + "body_upper.m3cpart",
            folder + "body_lower.m3cpart",
            folder + "body_hands.m3cpart",
            folder + "body_feet.m3cpart",
            folder + "head_face01.m3cpart",
            folder + "head_hair01.m3cpart",
            "item/helmet_160.m3cpart",
            "item/necklace_180.m3cpart",
            "item/upper_120.m3cpart",
            "item/upper_120_5.m3cpart",
            "item/shoulder_190.m3cpart",
            "item/lower_130.m3cpart",
            "item/hands_140.m3cpart",
            "item/feet_150.m3cpart",
            "item/sword_505.m3cplug",
            "item/shield_310.m3cplug",
            "item/clanaddon_00" + std::to_string(race) + "_1.m3cplug"};  // in catalog order
        EXPECT_EQ(partPaths(decoded.body), expected);
        EXPECT_EQ(decoded.body.jointRanges, ::m3::kPlayerRigRanges);
        const ::m3::Part& addon = decoded.body.parts.back();
        EXPECT_EQ(addon.itemId, 0);
        EXPECT_EQ(addon.bone, 14);
        EXPECT_EQ(addon.output.size(), addon.indices.size()) << "posed at time 0 with the add-on";
        EXPECT_FALSE(addon.hullId != 0);
        EXPECT_NE(decoded.body.parts[14].hullId, 0u) << "the sword carries its effect hull";
        EXPECT_EQ(decoded.body.parts[8].rebirthLevel, 12);
        for (const ::m3::Part& part : decoded.body.parts) {
            EXPECT_TRUE(part.texture.pixels.empty() && part.texture.sharedPixels) << part.path << ": shared pixels";
        }
        EXPECT_GT(decoded.radius, 0.5f);
        ASSERT_TRUE(decoded.cape.ready);
        EXPECT_EQ(decoded.cape.bone, 13);
        EXPECT_EQ(std::vector<std::uint8_t>(decoded.cape.texture.pixelBytes().begin(),
                                            decoded.cape.texture.pixelBytes().end()),
                  expectedCapePixels());
        EXPECT_EQ(decoded.cosmetics.slotItems, (std::map<std::int32_t, std::int32_t>{{6, 505000}, {8, 310000}}));
        EXPECT_FALSE(decoded.fromPreparedLook);
    }
    EXPECT_EQ(log.count("PLAYER_DECODE_READY id="), int(world().races.size()));

    // The same look again comes from the prepared looks without a read.
    const int reads = files.total();
    const PlayerRenderer::Instance again = startPlayerDecode(pool, requestFor(outfitLook(2, 2), files, looks)).get();
    EXPECT_TRUE(again.fromPreparedLook);
    EXPECT_EQ(files.total(), reads);
    EXPECT_EQ(again.body.parts.size(), 17u);
    EXPECT_EQ(log.count("PLAYER_PREPARED_HIT id=2 ms="), 1);
}

TEST(PlayerDecode, APreviousLookKeepsWhatDidNotChange) {
    const CountingLoader files;
    struct Case {
        const char* name;
        std::function<void(PlayerLook&)> change;
        bool body, cape, cosmetics;
    };
    const Case cases[] = {
        {"an inventory slot", [](PlayerLook& p) { p.items[20] = 99; }, true, true, true},
        {"a wing (slot 42)", [](PlayerLook& p) { p.items[42] = 42000; }, true, true, false},
        {"a helmet cosmetic (slot 43)", [](PlayerLook& p) { p.items[43] = 43000; }, false, true, true},
        {"the cape tint", [](PlayerLook& p) { p.attributes[10] = 1; }, true, false, true},
        {"the face", [](PlayerLook& p) { p.attributes[2] = 2; }, false, true, true},
        {"the race", [](PlayerLook& p) { p.attributes[1] = 3; }, false, false, false},
        {"an emblem", [](PlayerLook& p) { p.emblem = std::make_shared<ClanEmblem>(); }, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerLook now = outfitLook(2);
        c.change(now);
        PlayerDecodeRequest request = requestFor(now, files);
        request.previous = outfitLook(2);
        const PlayerRenderer::Instance decoded = decodePlayer(request);
        EXPECT_EQ(bool(decoded.keepsBody), c.body);
        EXPECT_EQ(bool(decoded.keepsCape), c.cape);
        EXPECT_EQ(bool(decoded.keepsCosmetics), c.cosmetics);
        EXPECT_EQ(decoded.body.parts.empty(), c.body) << "a kept body is left empty";
        EXPECT_EQ(decoded.cape.ready, !c.cape);
        EXPECT_EQ(request.looks->lookCount(), 0u) << "a decode with a previous look keeps no prepared look";
    }

    // Emblems with the same identity values are the same emblem.
    auto emblem = std::make_shared<ClanEmblem>();
    emblem->identity[0] = 4;
    PlayerLook before = outfitLook(2);
    before.emblem = emblem;
    PlayerLook now = outfitLook(2);
    now.emblem = std::make_shared<ClanEmblem>(*emblem);
    PlayerDecodeRequest request = requestFor(now, files);
    request.previous = before;
    EXPECT_TRUE(decodePlayer(request).keepsCape);
}

TEST(PlayerDecode, RacesAndNumbersFromTheServerAreChecked) {
    const CountingLoader files;
    for (float race : {5.0f, 10.0f, 0.0f, std::numeric_limits<float>::quiet_NaN(), 3e9f, -1.0f}) {
        PlayerLook look = outfitLook(1);
        look.attributes[1] = race;
        EXPECT_EQ(decodeFailure(requestFor(look, files)), "Unsupported player race") << race;
    }
    EXPECT_EQ(files.total(), 0) << "refused before anything is read";

    // Race 11, with a body added to the world's files.
    auto withRace11 = std::make_shared<qv::testing::DataFiles>(*testing::worldFiles());
    qv::testing::CharacterFiles body = world().actors.races[0].body;
    body.path = "live/race-11.m3chr";
    qv::testing::putCharacter(*withRace11, body);
    PlayerLook look = outfitLook(11);
    look.attributes[18] = 0;  // no ornament or cape for this race in the world
    look.attributes[9] = -1;
    look.items = {};
    EXPECT_EQ(decodeFailure(requestFor(look, CountingLoader(withRace11))), "(no failure)");

    // Out-of-range numbers become neutral: no face number, no cape, no add-on.
    look = outfitLook(1);
    look.attributes[2] = std::numeric_limits<float>::infinity();
    look.attributes[9] = 1e12f;
    look.attributes[18] = std::numeric_limits<float>::quiet_NaN();
    look.attributes[0] = -3e10f;
    qv::testing::LogCapture log;
    const PlayerRenderer::Instance decoded = decodePlayer(requestFor(look, files));
    EXPECT_FALSE(decoded.cape.ready);
    EXPECT_EQ(decoded.body.parts.size(), 16u) << "no clan add-on";
    EXPECT_EQ(decoded.body.parts[4].path, "chr/race-1/head_face01.m3cpart");
    EXPECT_EQ(log.count("PLAYER_DECODE_READY id=0 "), 1);
}

TEST(PlayerDecode, FacesHairAndTheHelmetSwitchChooseTheParts) {
    const CountingLoader files;
    PlayerLook look = outfitLook(3);
    look.attributes[2] = 2;
    look.attributes[3] = 9;   // no such hair: the listed one
    look.attributes[13] = 1;  // hides the helmet
    const PlayerRenderer::Instance decoded = decodePlayer(requestFor(look, files));
    EXPECT_EQ(files.reads("chr/race-3/head_face02.m3cskins"), 1) << "face 2 read in place of face 1";
    EXPECT_EQ(files.reads("chr/race-3/head_hair09.m3cpart"), 1);
    EXPECT_EQ(files.reads("chr/race-3/head_hair01.m3cpart"), 1) << "hair 9 is missing: hair 1 instead";
    for (const ::m3::Part& part : decoded.body.parts) EXPECT_NE(part.path, "item/helmet_160.m3cpart");
    EXPECT_EQ(decoded.body.parts.size(), 16u);
}

TEST(PlayerDecode, CommanderAndWornModels) {
    const CountingLoader files;
    qv::testing::LogCapture log;
    PlayerLook commander = outfitLook(1);
    commander.lookId = kCommanderLook;
    const PlayerRenderer::Instance general = decodePlayer(requestFor(commander, files));
    EXPECT_EQ(partPaths(general.body), std::vector<std::string>{"chr/race-1/commander_coat.m3cpart"});
    EXPECT_FALSE(general.cape.ready);
    EXPECT_TRUE(general.cosmetics.slotItems.empty());
    PlayerLook plain = outfitLook(1);
    const PlayerRenderer::Instance body = decodePlayer(requestFor(plain, files));
    EXPECT_FLOAT_EQ(general.radius, body.radius) << "the radius of the race body, not the commander's";
    EXPECT_LT(general.radius, 0.5f * std::sqrt(1.0f + 2.6f * 2.6f + 0.64f));

    // The disguise model wears the weapons of slots 6 and 8 and keeps the full cosmetic key.
    PlayerLook disguise = outfitLook(1);
    disguise.lookId = qv::testing::kDisguiseModel;
    disguise.items[42] = 42000;
    const PlayerRenderer::Instance disguised = decodePlayer(requestFor(disguise, files));
    EXPECT_EQ(
        partPaths(disguised.body),
        (std::vector<std::string>{"chr/npc-5870/robe.m3cpart", "item/sword_505.m3cplug", "item/shield_310.m3cplug"}));
    EXPECT_EQ(disguised.body.jointRanges, ::m3::kPlayerRigRanges);
    EXPECT_EQ(disguised.cosmetics.slotItems,
              (std::map<std::int32_t, std::int32_t>{{6, 505000}, {8, 310000}, {42, 42000}}));
    EXPECT_FALSE(disguised.cape.ready);

    // The uniform form takes its weapons as race 12; a missing weapon part is skipped with one line.
    auto broken = std::make_shared<qv::testing::DataFiles>(*testing::worldFiles());
    broken->erase("item/board.m3pmesh");
    PlayerLook uniform = outfitLook(1);
    uniform.lookId = qv::testing::kUniformModel;
    const PlayerRenderer::Instance formed = decodePlayer(requestFor(uniform, CountingLoader(broken)));
    EXPECT_EQ(log.count("CHAOS_WEAPONS_SKIPPED id=7 Asset unavailable: item/board.m3pmesh"), 1);
    EXPECT_EQ(formed.body.parts[0].path, "chr/npc-5905/robe.m3cpart");
    EXPECT_EQ(formed.body.jointRanges, ::m3::kPlayerRigRanges);

    // A transformation model measures the race body too.
    PlayerLook transformed = outfitLook(1);
    transformed.lookId = qv::testing::kTransformationModel;
    EXPECT_FLOAT_EQ(decodePlayer(requestFor(transformed, files)).radius, body.radius);
}

// A loader that stops inside its second read until the test lets it go.
struct HeldLoader {
    std::mutex lock;
    std::condition_variable changed;
    int reads = 0;
    bool inside = false;
    bool released = false;
};

TEST(PlayerDecode, CancellingMidReadEndsAtTheNextRead) {
    DecodePool pool(1);
    const CountingLoader files;
    auto held = std::make_shared<HeldLoader>();
    PlayerDecodeRequest request = requestFor(outfitLook(4), files);
    const ::m3::AssetLoader inner = request.loader;
    request.loader = [held, inner](const std::string& path) {
        std::unique_lock<std::mutex> guard(held->lock);
        if (++held->reads == 2) {
            held->inside = true;
            held->changed.notify_all();
            held->changed.wait(guard, [&] { return held->released; });
        }
        guard.unlock();
        return inner(path);
    };
    const CancelFlag cancel = request.cancel;
    std::future<PlayerRenderer::Instance> decode = startPlayerDecode(pool, std::move(request));
    {
        std::unique_lock<std::mutex> guard(held->lock);
        held->changed.wait(guard, [&] { return held->inside; });
        cancel->exchange(1);  // as the renderer abandons the decode
        held->released = true;
        held->changed.notify_all();
    }
    EXPECT_EQ(qv::testing::failureText([&] { decode.get(); }), "Player decode cancelled");
    EXPECT_EQ(held->reads, 2) << "the read under way finished, the next one never started";
}

// Runs as its own CTest entry with MOBILEQV_NO_APPEARANCE_CACHE set.
TEST(PlayerDecodeSwitches, WithoutPreparedLooksEveryDecodeReads) {
    if (std::getenv("MOBILEQV_NO_APPEARANCE_CACHE") == nullptr) GTEST_SKIP() << "needs the switch";
    EXPECT_FALSE(preparedLooksEnabled());
    const CountingLoader files;
    auto looks = std::make_shared<PlayerRenderer::LookCache>();
    decodePlayer(requestFor(outfitLook(1), files, looks));
    const PlayerRenderer::Instance again = decodePlayer(requestFor(outfitLook(1), files, looks));
    EXPECT_FALSE(again.fromPreparedLook);
    EXPECT_EQ(looks->lookCount(), 0u);
}

// Runs as its own CTest entry with MOBILEQV_NO_EQUIPMENT_CATALOG set.
TEST(PlayerDecodeSwitches, WithoutTheSharedCatalogEachDressingBuildsItsOwn) {
    if (std::getenv("MOBILEQV_NO_EQUIPMENT_CATALOG") == nullptr) GTEST_SKIP() << "needs the switch";
    EXPECT_FALSE(sharedCatalogEnabled());
    const CountingLoader files;
    auto looks = std::make_shared<PlayerRenderer::LookCache>();
    PlayerLook look = outfitLook(1);
    const PlayerRenderer::Instance decoded = decodePlayer(requestFor(look, files, looks));
    EXPECT_EQ(decoded.body.parts.size(), 17u);
    EXPECT_EQ(looks->catalog, nullptr);
    EXPECT_EQ(files.reads("live/equipment.txt"), 1);
}

}  // namespace
}  // namespace qv::render
