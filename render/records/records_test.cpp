#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "render/records/combat_fx.h"
#include "render/records/engine.h"
#include "render/records/live_player.h"
#include "render/records/mesh_geometry.h"
#include "render/records/player_records.h"
#include "render/records/previews.h"
#include "render/records/zone_records.h"

namespace qv::render {
namespace {

// The fresh values other code tests against, one record per block.
TEST(EngineRecords, FreshRecordsStartWithTheirFixedValues) {
    const ::m3::Character character;
    EXPECT_FALSE(character.hasBounds());
    EXPECT_EQ(character.boundsMin[1], 1e9f);
    EXPECT_EQ(character.boundsMax[2], -1e9f);
    EXPECT_EQ(character.jointRanges, (std::array<std::int32_t, 4>{-1, -1, -1, -1}));
    EXPECT_EQ(character.root.rotation, (std::array<float, 4>{0, 0, 0, 1}));
    EXPECT_EQ(character.root.translationKeys.keysPerSecond, 30.0f);
    EXPECT_EQ(character.root.rotationKeys.keysPerSecond, 30.0f);
    EXPECT_EQ(character.root.scaleKeys.keysPerSecond, 30.0f);
    EXPECT_TRUE(character.clips.empty());

    const ::m3::Part part;
    EXPECT_EQ(part.bone, -1);
    EXPECT_EQ(part.attachment, kIdentity4);
    EXPECT_EQ(part.texture.width, 0);
    EXPECT_EQ(part.texture.source, nullptr);

    const LivePlayer player;
    EXPECT_EQ(player.worldMode, 1u);
    EXPECT_EQ(player.lookColour, 0xFFFFFFu);
    EXPECT_EQ(player.looks[0], 0u);
    EXPECT_EQ(player.state[0], 1u);
    EXPECT_EQ(player.state[2], 1u);
    EXPECT_EQ(player.valueB, 1u);
    EXPECT_EQ(player.trackedId, -1);
    EXPECT_EQ(player.actorRevision, -1);
    EXPECT_EQ(player.actorListTag, -1);
    EXPECT_EQ(player.quad[0], -1);
    EXPECT_FALSE(player.keepsLiveEffects());

    const SceneGpu scene;
    for (std::int32_t id : scene.uniforms) EXPECT_EQ(id, -1);
    for (std::int32_t id : scene.secondUniforms) EXPECT_EQ(id, -1);
    for (std::int32_t id : scene.thirdUniforms) EXPECT_EQ(id, -1);
    EXPECT_EQ(scene.transforms[0], kIdentity4);
    EXPECT_EQ(scene.transforms[1], kIdentity4);
    EXPECT_EQ(scene.third, kIdentity4);
    EXPECT_EQ(scene.depthRange, 14.0f);
    EXPECT_EQ(scene.waterHeight, -100.0f);
    EXPECT_EQ(scene.secondHeight, -100.0f);
    EXPECT_EQ(scene.scale, 1.0f);
    EXPECT_EQ(scene.upload, nullptr);
    EXPECT_EQ(scene.acceptsDxt1, 0);
    EXPECT_EQ(scene.pageSet.table.size() * sizeof(float), 9216u);

    const SkyState sky;
    EXPECT_EQ(sky.time, 36000.0f);
    EXPECT_EQ(sky.colours[0][0], 0.32f);
    EXPECT_EQ(sky.colours[0][1], 0.52f);
    EXPECT_EQ(sky.colours[0][2], 0.87f);
    EXPECT_EQ(sky.colours[1][0], 0.71f);
    EXPECT_EQ(sky.colours[1][1], 0.78f);
    EXPECT_EQ(sky.colours[1][2], 0.87f);

    const PlayerTextureSlots slots;
    EXPECT_EQ(slots.scale, 1.0f);
    EXPECT_EQ(slots.colour, 0xFFFFFFu);

    const CombatFx::Event event;
    EXPECT_EQ(event.kind, 2);
    EXPECT_EQ(event.target, -2);
    EXPECT_EQ(event.actorId, -1);
    EXPECT_EQ(event.sourceId, -2);
    EXPECT_EQ(event.code, 44);
    EXPECT_EQ(event.scale[0], 1.0f);
    EXPECT_EQ(event.transform[3][3], 1.0f);

    const TerrainData terrain;
    EXPECT_EQ(terrain.shadow.sunHour, 13.0f);
    EXPECT_EQ(terrain.size, 0);

    const BloomTargets bloom;
    EXPECT_EQ(bloom.threshold, 0.72f);
    EXPECT_EQ(bloom.ids[0], -1);
    EXPECT_EQ(NameAtlasGpu{}.pages.size(), 7u);
    const PortraitGpu portrait;
    EXPECT_EQ(portrait.ids[0], -2);
    EXPECT_EQ(portrait.ids[1], -1);
    EXPECT_EQ(portrait.capeKey[0], -2);
    EXPECT_EQ(EffectRendererGpu{}.flags[0], 1);
    EXPECT_EQ(PlayerRenderer::Instance{}.radius, -1.0f);
    EXPECT_EQ(CombatFx{}.revision, -1);
}

TEST(EngineRecords, ACopiedLivePlayerKeepsItsSharedPartsAliveAfterTheSourceDies) {
    // The tables are opaque here; any object stands in for one.
    auto table = std::make_shared<int>(7);
    std::weak_ptr<int> watch = table;
    LivePlayer copy;
    {
        auto source = std::make_unique<LivePlayer>();
        source->capes = std::shared_ptr<const core::CapeTable>(table, reinterpret_cast<const core::CapeTable*>(table.get()));
        table.reset();
        source->name = "Tarn";
        source->actorLooks.resize(2);
        source->actorLooks[1].id = 44;
        source->pairMap[4] = 5;
        copy = *source;
        EXPECT_EQ(copy.capes, source->capes);
    }
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(copy.name, "Tarn");
    EXPECT_EQ(copy.actorLooks[1].id, 44);
    EXPECT_EQ(copy.pairMap.at(4), 5);
    copy = LivePlayer{};
    EXPECT_TRUE(watch.expired());
}

TEST(EngineRecords, ACopiedCharacterReadsTheSameSealedClips) {
    ::m3::Character character;
    ::m3::Clip walk;
    walk.name = "walk";
    walk.end = 30.0f;
    walk.framesPerSecond = 30.0f;
    character.clips.add(walk);
    EXPECT_EQ(character.clips[0].name, "walk");  // staged rows before sealing
    character.clips.seal();
    character.parts.resize(2);

    const ::m3::Character copy = character;
    ASSERT_EQ(copy.clips.size(), 1u);
    EXPECT_EQ(copy.clips.pages(), character.clips.pages());
    EXPECT_EQ(&copy.clips[0], &character.clips[0]);
    EXPECT_EQ(copy.clips[0].duration(), 1.0f);
    EXPECT_EQ(copy.parts.size(), 2u);

    std::vector<::m3::Part> skin(3);
    skin[2].path = "skin";
    const ::m3::Character dressed = character.copyWithParts(&skin);
    ASSERT_EQ(dressed.parts.size(), 3u);
    EXPECT_EQ(dressed.parts[2].path, "skin");
    EXPECT_EQ(dressed.clips.pages(), character.clips.pages());
}

TEST(EngineRecords, AMovedFromEventTakesNewEntriesAndSelfAssignmentChangesNothing) {
    CombatFx::Event event;
    event.parts[1] = 10;
    event.emitters[2] = 20;
    CombatFx::Event moved = std::move(event);
    EXPECT_EQ(moved.parts.at(1), 10);
    EXPECT_TRUE(event.parts.empty());  // NOLINT(bugprone-use-after-move): the moved-from state is the point
    EXPECT_TRUE(event.emitters.empty());
    for (std::uint32_t key = 0; key < 100; ++key) event.parts[key] = static_cast<std::int32_t>(key);
    EXPECT_EQ(event.parts.size(), 100u);
    EXPECT_LE(event.parts.load_factor(), 1.0f);

    CombatFx::Event& alias = moved;
    moved = alias;
    EXPECT_EQ(moved.parts.at(1), 10);
    LivePlayer player;
    player.name = "same";
    player.actorRecords.resize(2);
    LivePlayer& same = player;
    player = same;
    EXPECT_EQ(player.name, "same");
    EXPECT_EQ(player.actorRecords.size(), 2u);
}

TEST(EngineRecords, GlNamesMoveWithTheRecordButNeverCopy) {
    MeshGeometry mesh;
    mesh.vertexArray = 3;
    mesh.vertexBuffer = 4;
    mesh.indexBuffer = 5;
    mesh.lod0Counts = {6};
    MeshGeometry moved = std::move(mesh);
    EXPECT_EQ(moved.vertexArray, 3u);
    EXPECT_EQ(moved.indexBuffer, 5u);
    EXPECT_EQ(moved.lod0Counts.size(), 1u);
    // The source keeps the names: it is destroyed, never released.
    EXPECT_EQ(mesh.vertexArray, 3u);  // NOLINT(bugprone-use-after-move)
    EXPECT_TRUE(mesh.lod0Counts.empty());

    const MeshGeometry copy = moved;
    EXPECT_EQ(copy.vertexArray, 0u);
    EXPECT_EQ(copy.vertexBuffer, 0u);
    EXPECT_EQ(copy.lod0Counts.size(), 1u);

    Cosmetics::Item item;
    item.textures.push_back(12);
    item.name = "wing";
    const Cosmetics::Item itemCopy = item;
    EXPECT_TRUE(itemCopy.textures.empty());
    EXPECT_EQ(itemCopy.name, "wing");
}

struct BatchCase {
    const char* name;
    std::vector<std::int32_t> offsets;
    std::vector<std::int32_t> counts;
    std::vector<bool> split;
    bool leaveOutSplit;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> batches;  // first part, part count
    std::vector<std::vector<std::pair<int, int>>> merged;
    std::vector<std::size_t> partRanges;
};

TEST(DrawBatches, GroupSevenPartsAndMergeTouchingRanges) {
    std::vector<std::int32_t> offsets15;
    std::vector<std::int32_t> counts15;
    for (int i = 0; i < 15; ++i) {
        offsets15.push_back(i * 3);
        counts15.push_back(3);
    }
    const std::vector<BatchCase> cases = {
        {"fifteen parts in three batches", offsets15, counts15, {}, false,
         {{0, 7}, {7, 7}, {14, 1}}, {{{0, 21}}, {{21, 21}}, {{42, 3}}}, {7, 7, 1}},
        {"touching ranges merge", {0, 30}, {30, 12}, {}, false, {{0, 2}}, {{{0, 42}}}, {2}},
        {"a gap keeps ranges apart", {0, 31}, {30, 12}, {}, false, {{0, 2}}, {{{0, 30}, {31, 12}}}, {2}},
        {"empty parts are skipped", {0, 10, 10}, {10, 0, 5}, {}, false, {{0, 3}}, {{{0, 15}}}, {2}},
        {"list 0 leaves out split parts", {0, 10, 20}, {10, 10, 10}, {false, true, false}, true, {{0, 3}},
         {{{0, 10}, {20, 10}}}, {2}},
        {"list 1 keeps split parts", {0, 10, 20}, {10, 10, 10}, {false, true, false}, false, {{0, 3}},
         {{{0, 30}}}, {3}},
    };
    for (const BatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto batches = buildDrawBatches(c.offsets, c.counts, c.split, c.leaveOutSplit);
        ASSERT_EQ(batches.size(), c.batches.size());
        for (std::size_t b = 0; b < batches.size(); ++b) {
            EXPECT_EQ(batches[b].firstPart, c.batches[b].first);
            EXPECT_EQ(batches[b].partCount, c.batches[b].second);
            EXPECT_EQ(batches[b].partRanges.size(), c.partRanges[b]);
            ASSERT_EQ(batches[b].mergedRanges.size(), c.merged[b].size());
            for (std::size_t r = 0; r < c.merged[b].size(); ++r) {
                EXPECT_EQ(batches[b].mergedRanges[r].first, c.merged[b][r].first);
                EXPECT_EQ(batches[b].mergedRanges[r].count, c.merged[b][r].second);
            }
        }
    }
}

TEST(DrawBatches, MeshBuildsBothListsOfEveryLevel) {
    MeshGeometry mesh;
    mesh.lod0Offsets = {0, 10};
    mesh.lod0Counts = {10, 10};
    mesh.lod1Offsets = {0, 5};
    mesh.lod1Counts = {5, 5};
    mesh.splitFlags = {false, true};
    mesh.buildDrawBatches();
    EXPECT_EQ(mesh.batches[0][0][0].partRanges.size(), 1u);
    EXPECT_EQ(mesh.batches[0][1][0].mergedRanges[0].count, 20);
    EXPECT_EQ(mesh.batches[1][1][0].mergedRanges[0].count, 10);
    EXPECT_TRUE(mesh.batches[2][0].empty());
}

TEST(RecordKeys, CapeKeysCompareEmblemsByObjectOrIdentity) {
    const auto emblem = [](std::int32_t first, std::int32_t second, std::int32_t width) {
        auto made = std::make_shared<ClanEmblem>();
        made->identity[0] = first;
        made->identity[1] = second;
        made->image.width = width;
        return std::shared_ptr<const ClanEmblem>(made);
    };
    auto pair = emblem(1, 2, 8);
    auto samePair = emblem(1, 2, 16);  // the identity decides, not the picture
    auto otherPair = emblem(1, 3, 8);
    PreparedCape::Key base;
    base.capeValues[0] = 7;
    struct Case {
        const char* name;
        std::shared_ptr<const ClanEmblem> left;
        std::shared_ptr<const ClanEmblem> right;
        bool equal;
    };
    const std::vector<Case> cases = {
        {"both empty", nullptr, nullptr, true},
        {"empty against set", nullptr, pair, false},
        {"set against empty", pair, nullptr, false},
        {"the same pair", pair, pair, true},
        {"equal values", pair, samePair, true},
        {"different values", pair, otherPair, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PreparedCape::Key left = base;
        PreparedCape::Key right = base;
        left.emblem = c.left;
        right.emblem = c.right;
        EXPECT_EQ(left.equals(right), c.equal);
    }
    PreparedCape::Key changed = base;
    changed.keepEmblemPixels = true;
    EXPECT_FALSE(base.equals(changed));
    changed = base;
    changed.race = 2;
    EXPECT_FALSE(base.equals(changed));
}

TEST(RecordKeys, LookKeysDifferingOnlyInTheLastWordAreUnequal) {
    LookKey a;
    a.appearance[53] = 9;
    LookKey b = a;
    EXPECT_TRUE(a.equals(b));
    b.tail[2] = 1;
    EXPECT_FALSE(a.equals(b));
    b = a;
    b.appearance[0] = 1;
    EXPECT_FALSE(a.equals(b));
}

TEST(CombatFxRecords, KeepingLiveEventsDropsEndedOnesInOrder) {
    CombatFx fx;
    auto event = [](std::int32_t id, float remaining, float stage) {
        CombatFx::Event e;
        e.actorId = id;
        e.remainingTime = remaining;
        e.stage = stage;
        return e;
    };
    fx.events = {event(1, 1.0f, 0.0f), event(2, 0.0f, 0.0f), event(3, 2.0f, 9.5f), event(4, 1.0f, 10.0f),
                 event(5, 0.5f, 1.0f)};
    fx.releaseGpu(true);
    ASSERT_EQ(fx.events.size(), 3u);
    EXPECT_EQ(fx.events[0].actorId, 1);
    EXPECT_EQ(fx.events[1].actorId, 3);
    EXPECT_EQ(fx.events[2].actorId, 5);
    fx.releaseGpu(true);
    EXPECT_EQ(fx.events.size(), 3u);
    fx.releaseGpu(false);
    EXPECT_TRUE(fx.events.empty());
}

TEST(CombatFxRecords, BasicGlowFollowsTheEnvironmentWhenBuilt) {
    ::setenv("MOBILEQV_ZUROZE_BASIC_GLOW", "1", 1);
    EXPECT_EQ(CombatFx{}.basicGlow, 1);
    ::setenv("MOBILEQV_ZUROZE_BASIC_GLOW", "11", 1);
    EXPECT_EQ(CombatFx{}.basicGlow, 0);
    ::unsetenv("MOBILEQV_ZUROZE_BASIC_GLOW");
    EXPECT_EQ(CombatFx{}.basicGlow, 0);
}

}  // namespace
}  // namespace qv::render
