#include "bridge/port/jni_native_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "bridge/jni/jni_env.h"
#include "core/diag/log.h"
#include "render/loading/world_values.h"
#include "render/records/live_player.h"
#include "render/worldlock/world_mutex.h"
#include "testing/support/log_capture.h"

namespace qv::shell {
namespace {

using core::NativeWorldPort;
using render::globalLivePlayer;
using render::LivePlayer;

// The slot of a virtual operation as the Itanium ABI (GCC and Clang here)
// encodes it in a member pointer: 1 + its byte offset in the table, whose two
// first entries are the destructor's.
template <class Member>
std::size_t slotOf(Member member) {
    std::uintptr_t encoded = 0;
    std::memcpy(&encoded, &member, sizeof encoded);
    return (encoded - 1) / sizeof(void*) - 1;
}

TEST(NativeWorldPortSlots, EveryOperationHasItsSlotNumber) {
    const std::pair<std::size_t, std::size_t> slots[] = {
        {1, slotOf(&NativeWorldPort::setLineupCharacters)},
        {2, slotOf(&NativeWorldPort::setClanFlagPixels)},
        {3, slotOf(&NativeWorldPort::setCapeTable)},
        {4, slotOf(&NativeWorldPort::requestRoute)},
        {5, slotOf(&NativeWorldPort::getRouteState)},
        {6, slotOf(&NativeWorldPort::copyRouteState)},
        {7, slotOf(&NativeWorldPort::beginRouteLabel)},
        {8, slotOf(&NativeWorldPort::setRouteLabelImage)},
        {9, slotOf(&NativeWorldPort::showRouteLabel)},
        {10, slotOf(&NativeWorldPort::endRouteLabel)},
        {11, slotOf(&NativeWorldPort::probeLineOfSight)},
        {12, slotOf(&NativeWorldPort::setBackgroundTick)},
        {13, slotOf(&NativeWorldPort::backgroundTickCount)},
        {14, slotOf(&NativeWorldPort::getOwnCharacterPartCount)},
        {15, slotOf(&NativeWorldPort::setFaceTarget)},
        {16, slotOf(&NativeWorldPort::readFacing)},
        {17, slotOf(&NativeWorldPort::beginCast)},
        {18, slotOf(&NativeWorldPort::stopCast)},
        {19, slotOf(&NativeWorldPort::finishCast)},
        {20, slotOf(&NativeWorldPort::setCastBarImage)},
        {21, slotOf(&NativeWorldPort::worldUiLayout)},
        {22, slotOf(&NativeWorldPort::worldFxLayout)},
        {23, slotOf(&NativeWorldPort::pollPortrait)},
        {24, slotOf(&NativeWorldPort::pollSubjectPortrait)},
        {25, slotOf(&NativeWorldPort::setCapeWaveStrength)},
        {26, slotOf(&NativeWorldPort::setWorldValueA)},
        {27, slotOf(&NativeWorldPort::setWorldValueB)},
        {28, slotOf(&NativeWorldPort::setPlayerAppearanceMode)},
        {29, slotOf(&NativeWorldPort::setWorldMode)},
        {30, slotOf(&NativeWorldPort::queueTrackedWorldEffect)},
        {31, slotOf(&NativeWorldPort::takeDroppedEffects)},
        {32, slotOf(&NativeWorldPort::traceSegments)},
        {33, slotOf(&NativeWorldPort::prepareGameData)},
        {34, slotOf(&NativeWorldPort::readGameDataStatus)},
        {35, slotOf(&NativeWorldPort::releaseGameData)},
        {36, slotOf(&NativeWorldPort::setPostProcessLevels)},
        {37, slotOf(&NativeWorldPort::setLightAndBloom)},
        {38, slotOf(&NativeWorldPort::setSkyAndShadows)},
        {39, slotOf(&NativeWorldPort::setFrameRateAndTextures)},
        {40, slotOf(&NativeWorldPort::readFrameRateAndTextures)},
        {41, slotOf(&NativeWorldPort::setRenderScale)},
        {42, slotOf(&NativeWorldPort::setFarView)},
        {43, slotOf(&NativeWorldPort::setActorDetail)},
        {44, slotOf(&NativeWorldPort::readRenderScale)},
        {45, slotOf(&NativeWorldPort::stopAutoRun)},
        {46, slotOf(&NativeWorldPort::steerAutoRun)},
        {47, slotOf(&NativeWorldPort::readStickState)},
        {48, slotOf(&NativeWorldPort::setMarkerImage)},
        {49, slotOf(&NativeWorldPort::setJoystickImage)},
        {50, slotOf(&NativeWorldPort::queueTouchEvent)},
        {51, slotOf(&NativeWorldPort::readLoadProgress)},
        {52, slotOf(&NativeWorldPort::setSkillEffectWarmup)},
        {53, slotOf(&NativeWorldPort::isSkillEffectWarmupApplied)},
        {54, slotOf(&NativeWorldPort::setDataRoot)},
        {55, slotOf(&NativeWorldPort::setOwnLook)},
        {56, slotOf(&NativeWorldPort::beginWorldSession)},
        {57, slotOf(&NativeWorldPort::resetWorldBridge)},
        {58, slotOf(&NativeWorldPort::isZoneReady)},
        {59, slotOf(&NativeWorldPort::enterWorldAt)},
        {60, slotOf(&NativeWorldPort::changeZone)},
        {61, slotOf(&NativeWorldPort::moveWorldTo)},
        {62, slotOf(&NativeWorldPort::setPrefetchZone)},
        {63, slotOf(&NativeWorldPort::setPlayerHeightOffset)},
        {64, slotOf(&NativeWorldPort::setPlayerState)},
        {65, slotOf(&NativeWorldPort::setPlayerStateFollowing)},
        {66, slotOf(&NativeWorldPort::takeMovementUpdate)},
        {67, slotOf(&NativeWorldPort::reconcileOwnPosition)},
        {68, slotOf(&NativeWorldPort::readOwnState)},
        {69, slotOf(&NativeWorldPort::setGroundTargetClamp)},
        {70, slotOf(&NativeWorldPort::beginGroundTarget)},
        {71, slotOf(&NativeWorldPort::takeGroundTargetResults)},
        {72, slotOf(&NativeWorldPort::setGroundCursorImages)},
        {73, slotOf(&NativeWorldPort::readOwnActor)},
        {74, slotOf(&NativeWorldPort::projectToScreen)},
        {75, slotOf(&NativeWorldPort::setActorValueMap)},
        {76, slotOf(&NativeWorldPort::setObjectIds)},
        {77, slotOf(&NativeWorldPort::setObjectMode)},
        {78, slotOf(&NativeWorldPort::setIdPairs)},
        {79, slotOf(&NativeWorldPort::setInputSuspended)},
        {80, slotOf(&NativeWorldPort::isMoving)},
        {81, slotOf(&NativeWorldPort::setObjectFocus)},
        {82, slotOf(&NativeWorldPort::walkToPoint)},
        {83, slotOf(&NativeWorldPort::approachActor)},
        {84, slotOf(&NativeWorldPort::approachActorOrPoint)},
        {85, slotOf(&NativeWorldPort::queueMotionMode1)},
        {86, slotOf(&NativeWorldPort::isOwnFlaggedMotionActive)},
        {87, slotOf(&NativeWorldPort::queueMotionMode3)},
        {88, slotOf(&NativeWorldPort::queueMotionMode2)},
        {89, slotOf(&NativeWorldPort::cancelOwnMotion)},
        {90, slotOf(&NativeWorldPort::queueMotion)},
        {91, slotOf(&NativeWorldPort::queueMotionWithSound)},
        {92, slotOf(&NativeWorldPort::takeSoundCues)},
        {93, slotOf(&NativeWorldPort::facePoint)},
        {94, slotOf(&NativeWorldPort::playEffectOnActor)},
        {95, slotOf(&NativeWorldPort::playEffectBetween)},
        {96, slotOf(&NativeWorldPort::queueWorldEffect)},
        {97, slotOf(&NativeWorldPort::setTouchRegions)},
        {98, slotOf(&NativeWorldPort::setShortcutSlots)},
        {99, slotOf(&NativeWorldPort::readShortcutDrag)},
        {100, slotOf(&NativeWorldPort::getPressedHudControl)},
        {101, slotOf(&NativeWorldPort::takeShortcutDrop)},
        {102, slotOf(&NativeWorldPort::queueWorldUiAction)},
        {103, slotOf(&NativeWorldPort::setSelectedTarget)},
        {104, slotOf(&NativeWorldPort::setWhiteCover)},
        {105, slotOf(&NativeWorldPort::setGraphicsFlags)},
        {106, slotOf(&NativeWorldPort::setDetailDistances)},
        {107, slotOf(&NativeWorldPort::setNameDistances)},
        {108, slotOf(&NativeWorldPort::getGraphicsState)},
        {109, slotOf(&NativeWorldPort::setDrawLimits)},
        {110, slotOf(&NativeWorldPort::readRenderCounters)},
        {111, slotOf(&NativeWorldPort::setActorGpuOptions)},
        {112, slotOf(&NativeWorldPort::readCameraState)},
        {113, slotOf(&NativeWorldPort::takeFrameTrace)},
        {114, slotOf(&NativeWorldPort::cameraInput)},
        {115, slotOf(&NativeWorldPort::setFixedAnimationRate)},
        {116, slotOf(&NativeWorldPort::setAreaRulesOff)},
        {117, slotOf(&NativeWorldPort::takeEffectSamples)},
        {118, slotOf(&NativeWorldPort::playGroundEffect)},
        {119, slotOf(&NativeWorldPort::playBoundEffectAt)},
        {120, slotOf(&NativeWorldPort::playEffectAt)},
        {121, slotOf(&NativeWorldPort::playTimedGroundEffect)},
        {122, slotOf(&NativeWorldPort::beginBackdrop)},
        {123, slotOf(&NativeWorldPort::endBackdrop)},
        {124, slotOf(&NativeWorldPort::setBackdropImage)},
        {125, slotOf(&NativeWorldPort::resetMoveHold)},
        {126, slotOf(&NativeWorldPort::endWorldSession)},
        {127, slotOf(&NativeWorldPort::readBridgeError)},
        {128, slotOf(&NativeWorldPort::frameCount)},
        {129, slotOf(&NativeWorldPort::readActor)},
        {130, slotOf(&NativeWorldPort::getReportedActorIds)},
        {131, slotOf(&NativeWorldPort::setNpcBoard)},
        {132, slotOf(&NativeWorldPort::setNpcBoardRegions)},
        {133, slotOf(&NativeWorldPort::takeNpcTalkRequest)},
        {134, slotOf(&NativeWorldPort::readNpcBoardState)},
        {135, slotOf(&NativeWorldPort::setWorldCard)},
        {136, slotOf(&NativeWorldPort::removeWorldCard)},
        {137, slotOf(&NativeWorldPort::takeCardAction)},
        {138, slotOf(&NativeWorldPort::takeSpecialCardAction)},
        {139, slotOf(&NativeWorldPort::getVisibleCardStates)},
        {140, slotOf(&NativeWorldPort::readOwnMotionState)},
        {141, slotOf(&NativeWorldPort::setActorRecords)},
        {142, slotOf(&NativeWorldPort::setTimedMarks)},
        {143, slotOf(&NativeWorldPort::readTimedMarks)},
        {144, slotOf(&NativeWorldPort::setTripleMap)},
        {145, slotOf(&NativeWorldPort::setPairMap)},
        {146, slotOf(&NativeWorldPort::setEquipment)},
        {147, slotOf(&NativeWorldPort::setWorldQuad)},
        {148, slotOf(&NativeWorldPort::setWorldPair)},
        {149, slotOf(&NativeWorldPort::setActorLooks)},
        {150, slotOf(&NativeWorldPort::setActorLooksWithIds)},
        {151, slotOf(&NativeWorldPort::readLabelTriples)},
        {152, slotOf(&NativeWorldPort::readFrameListA)},
        {153, slotOf(&NativeWorldPort::readFrameListB)},
        {154, slotOf(&NativeWorldPort::readPlayerList)},
        {155, slotOf(&NativeWorldPort::showFloatingFrame)},
        {156, slotOf(&NativeWorldPort::readFloatingFrameState)},
        {157, slotOf(&NativeWorldPort::setLabelIconAtlas)},
        {158, slotOf(&NativeWorldPort::setIconAtlas)},
        {159, slotOf(&NativeWorldPort::setViewDistance)},
        {160, slotOf(&NativeWorldPort::getViewDistance)},
    };
    ASSERT_EQ(std::size(slots), 160u);
    for (const auto& [slot, actual] : slots) EXPECT_EQ(actual, slot);
}

LivePlayer record() {
    std::lock_guard<std::mutex> guard(native::worldMutex());
    return globalLivePlayer();
}

struct PortFixture : ::testing::Test {
    JniNativeWorld port;
    NativeWorldPort& world = port;

    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        std::lock_guard<std::mutex> guard(native::worldMutex());
        globalLivePlayer() = LivePlayer{};
        render::worldReady.store(true);
        render::prefetchZoneHint.store(-1);
        render::loadProgress.store(0);
    }
};

// Opaque tables: any shared object stands in for one.
template <class Table>
std::pair<std::shared_ptr<const Table>, std::weak_ptr<int>> table(int value) {
    auto owner = std::make_shared<int>(value);
    std::weak_ptr<int> watch = owner;
    return {std::shared_ptr<const Table>(owner, reinterpret_cast<const Table*>(owner.get())), watch};
}

using WorldInput = PortFixture;

TEST_F(WorldInput, TheSharedTablesAreSwappedInAndTheOldOnesLetGo) {
    auto [lineup, lineupWatch] = table<core::LineupCharacterTable>(1);
    auto [flags, flagsWatch] = table<core::ClanFlagTable>(2);
    auto [capes, capesWatch] = table<core::CapeTable>(3);
    const void* lineupAddress = lineup.get();
    world.setLineupCharacters(std::move(lineup));
    world.setClanFlagPixels(std::move(flags));
    world.setCapeTable(std::move(capes));
    EXPECT_EQ(record().lineupCharacters.get(), lineupAddress);
    EXPECT_NE(record().clanFlags, nullptr);
    EXPECT_NE(record().capes, nullptr);

    auto [next, nextWatch] = table<core::CapeTable>(4);
    world.setCapeTable(std::move(next));
    EXPECT_TRUE(capesWatch.expired());
    EXPECT_FALSE(nextWatch.expired());
    EXPECT_FALSE(lineupWatch.expired());
}

TEST_F(WorldInput, AppearanceModeIsClampedToAByte) {
    for (const auto& [given, stored] : {std::pair{300, 255}, {-5, 0}, {101, 101}, {255, 255}}) {
        world.setPlayerAppearanceMode(given);
        EXPECT_EQ(record().appearanceMode, stored) << given;
    }
}

TEST_F(WorldInput, PlayerStateStoresEverythingAndFollowsOnlyALivingPlayer) {
    world.setPlayerStateFollowing(1.5f, 2.5f, 3.5f, 77, 10, 5, 6, 7, 8, 9);
    LivePlayer r = record();
    EXPECT_EQ(r.x, 1.5f);
    EXPECT_EQ(r.z, 2.5f);
    EXPECT_EQ(r.y, 3.5f);
    EXPECT_EQ(r.ownActorId, 77u);
    EXPECT_EQ(r.life, 10);
    EXPECT_EQ(std::vector<std::uint32_t>(r.state, r.state + 5), (std::vector<std::uint32_t>{5, 6, 7, 8, 9}));
    EXPECT_EQ(r.trackedId, 77);
    world.setPlayerStateFollowing(1.5f, 2.5f, 3.5f, 77, 0, 5, 6, 7, 8, 9);
    EXPECT_EQ(record().trackedId, -1);
    world.setPlayerStateFollowing(1.5f, 2.5f, 3.5f, 77, 4, 5, 6, 7, 8, 9);
    world.setPlayerState(1.5f, 2.5f, 3.5f, 77, 4, 5, 6, 7, 8, 9);
    EXPECT_EQ(record().trackedId, -1);
}

std::vector<float> actorFloats(std::size_t perActor, std::size_t actors) {
    std::vector<float> values(perActor * actors);
    for (std::size_t a = 0; a < actors; ++a) {
        for (std::size_t i = 0; i < perActor; ++i) values[a * perActor + i] = static_cast<float>(a * 100 + i);
        if (perActor > 20) values[a * perActor + 20] = static_cast<float>(0x123456 + a);
        if (perActor > 21) values[a * perActor + 21] = 200.0f;
        if (perActor > 22) values[a * perActor + 22] = 1.0f;
    }
    return values;
}

TEST_F(WorldInput, ALookListWithIdsTakesItsWidthFromTheIdCount) {
    std::vector<std::int64_t> equipment(28);
    for (std::size_t i = 0; i < equipment.size(); ++i) equipment[i] = (std::int64_t{7} << 32) | static_cast<std::int64_t>(i + 1);
    world.setActorLooksWithIds(actorFloats(23, 2), equipment, 5, {900, 901});
    LivePlayer r = record();
    EXPECT_EQ(r.actorListTag, 5);
    ASSERT_EQ(r.actorLooks.size(), 2u);
    const render::ActorLook& second = r.actorLooks[1];
    EXPECT_EQ(second.id, 901);
    EXPECT_EQ(second.values[0], 100.0f);
    EXPECT_EQ(second.values[19], 119.0f);
    EXPECT_EQ(second.colour, 0x123457u);
    EXPECT_EQ(second.shade, 200);
    EXPECT_EQ(second.flag, 1);
    EXPECT_EQ(second.equipmentCount, 14);
    EXPECT_EQ(second.equipment[0], 15);  // the low 32 bits of the 15th value
    EXPECT_EQ(second.equipment[13], 28);

    // 17 floats per actor without ids, 54 equipment values each.
    world.setActorLooks(actorFloats(17, 3), std::vector<std::int64_t>(3 * 54, -1), 6);
    r = record();
    ASSERT_EQ(r.actorLooks.size(), 3u);
    EXPECT_EQ(r.actorLooks[2].equipmentCount, 54);
    EXPECT_EQ(r.actorLooks[2].equipment[53], -1);
    EXPECT_EQ(r.actorLooks[2].colour, 0xFFFFFFu);
    EXPECT_EQ(r.actorLooks[2].values[16], 216.0f);
    EXPECT_EQ(r.actorLooks[2].values[17], 0.0f);
    EXPECT_EQ(r.actorLooks[2].id, 0);
}

TEST_F(WorldInput, ALookListOutOfShapeChangesNothing) {
    struct Case {
        const char* name;
        std::vector<float> values;
        std::vector<std::int64_t> equipment;
        std::optional<std::vector<std::int32_t>> ids;
    };
    auto withValue = [](std::size_t index, float value) {
        std::vector<float> values = actorFloats(23, 1);
        values[index] = value;
        return values;
    };
    const Case cases[] = {
        {"17 floats, 15 equipment values", actorFloats(17, 1), std::vector<std::int64_t>(15), std::nullopt},
        {"floats not a whole number of actors", std::vector<float>(18), std::vector<std::int64_t>(14), std::nullopt},
        {"colour with a fraction", withValue(20, 1.5f), std::vector<std::int64_t>(14), std::vector<std::int32_t>{1}},
        {"colour above 24 bits", withValue(20, 16777216.0f), std::vector<std::int64_t>(14), std::vector<std::int32_t>{1}},
        {"colour not finite", withValue(20, std::numeric_limits<float>::quiet_NaN()), std::vector<std::int64_t>(14),
         std::vector<std::int32_t>{1}},
        {"shade above a byte", withValue(21, 256.0f), std::vector<std::int64_t>(14), std::vector<std::int32_t>{1}},
        {"flag of 2", withValue(22, 2.0f), std::vector<std::int64_t>(14), std::vector<std::int32_t>{1}},
        {"one id for two actors", actorFloats(17, 2), std::vector<std::int64_t>(28), std::vector<std::int32_t>{1}},
        {"more than 4096 ids", {}, {}, std::vector<std::int32_t>(4097)},
        {"more than 4096 actors", std::vector<float>(17 * 4097), std::vector<std::int64_t>(14 * 4097), std::nullopt},
        {"equipment without actors", {}, std::vector<std::int64_t>(14), std::nullopt},
    };
    world.setActorLooks(actorFloats(17, 1), std::vector<std::int64_t>(14, 3), 9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.ids) {
            world.setActorLooksWithIds(c.values, c.equipment, 10, *c.ids);
        } else {
            world.setActorLooks(c.values, c.equipment, 10);
        }
        const LivePlayer r = record();
        EXPECT_EQ(r.actorListTag, 9);
        ASSERT_EQ(r.actorLooks.size(), 1u);
        EXPECT_EQ(r.actorLooks[0].equipment[0], 3);
    }
    world.setActorLooksWithIds({}, {}, 11, {});  // an empty list with ids is still a list
    EXPECT_EQ(record().actorListTag, 11);
    EXPECT_TRUE(record().actorLooks.empty());
}

using SessionReset = PortFixture;

TEST_F(SessionReset, EnteringCountsAZoneMoveOnlyForAnotherZone) {
    world.enterWorldAt(21, 1.0f, 2.0f, 3.0f, 7);
    EXPECT_EQ(record().zoneMoves, 1u);  // from zone 0
    EXPECT_FALSE(world.isZoneReady());
    world.enterWorldAt(21, 4.0f, 5.0f, 6.0f, 7);
    LivePlayer r = record();
    EXPECT_EQ(r.zoneMoves, 1u);
    EXPECT_EQ(r.sessionCount, 2u);
    EXPECT_EQ(r.x, 4.0f);
    EXPECT_EQ(r.z, 5.0f);
    EXPECT_EQ(r.y, 6.0f);
    EXPECT_EQ(r.ownActorId, 7u);
    EXPECT_EQ(r.playerPresent, 1);
    EXPECT_EQ(r.sessionActive, 1);
    world.enterWorldAt(22, 0.0f, 0.0f, 0.0f, 7);
    EXPECT_EQ(record().zoneMoves, 2u);
    render::worldReady.store(true);  // the engine has the zone
    EXPECT_TRUE(world.isZoneReady());
}

TEST_F(SessionReset, AMoveKeepsTheTablesAndANewSessionDropsThem) {
    world.setLineupCharacters(table<core::LineupCharacterTable>(1).first);
    world.setClanFlagPixels(table<core::ClanFlagTable>(2).first);
    world.setCapeTable(table<core::CapeTable>(3).first);
    world.setPlayerAppearanceMode(101);
    world.setActorLooks(actorFloats(17, 1), std::vector<std::int64_t>(14), 4);
    world.setPrefetchZone(33);
    render::loadProgress.store(60);
    world.moveWorldTo(33, 8.0f, 9.0f, 10.0f, 12);
    LivePlayer r = record();
    EXPECT_EQ(render::prefetchZoneHint.load(), -1);
    EXPECT_EQ(render::loadProgress.load(), 0);
    EXPECT_EQ(r.zoneMoves, 1u);
    EXPECT_EQ(r.zone(), 33);
    EXPECT_EQ(r.ownActorId, 12u);
    EXPECT_NE(r.lineupCharacters, nullptr);
    EXPECT_NE(r.clanFlags, nullptr);
    EXPECT_NE(r.capes, nullptr);
    EXPECT_TRUE(r.actorLooks.empty());
    EXPECT_EQ(r.actorListTag, 4);  // emptied, not reset
    EXPECT_EQ(r.sessionCount, 0u);

    world.changeZone(34, 0.0f, 0.0f, 0.0f, 12);
    r = record();
    EXPECT_EQ(r.lineupCharacters, nullptr);
    EXPECT_EQ(r.appearanceMode, 101);  // a zone change keeps the appearance
    EXPECT_EQ(r.actorListTag, -1);
    world.setPlayerAppearanceMode(101);
    world.enterWorldAt(34, 0.0f, 0.0f, 0.0f, 12);
    EXPECT_EQ(record().appearanceMode, 0);
}

TEST_F(SessionReset, EndingTheBridgeSessionKeepsThePlaceAndThePlayer) {
    world.enterWorldAt(21, 1.0f, 2.0f, 3.0f, 7);
    world.setCapeTable(table<core::CapeTable>(3).first);
    {
        std::lock_guard<std::mutex> guard(native::worldMutex());
        render::sharedWorldState().status = "entering";
    }
    world.resetWorldBridge();
    LivePlayer r = record();
    EXPECT_EQ(r.sessionActive, 0);
    EXPECT_EQ(r.playerPresent, 1);
    EXPECT_EQ(r.zone(), 21);
    EXPECT_EQ(r.x, 1.0f);
    EXPECT_NE(r.capes, nullptr);
    std::lock_guard<std::mutex> guard(native::worldMutex());
    EXPECT_TRUE(render::sharedWorldState().status.empty());
}

using PortCalls = PortFixture;

TEST_F(PortCalls, PcStubsLogOnceAndPendingNativesReportOnceWithTheirZeroResult) {
    testing::LogCapture log;
    std::vector<std::string> reports;
    core::setDiagnosticsSink([&reports](const std::string& line) { reports.push_back(line); });
    world.worldFxLayout({1.0f});
    world.worldFxLayout({});
    world.worldUiLayout({});
    EXPECT_EQ(log.count("RiveDARozeviz: NativeWorld.worldFxLayout yerel motorda yok (PC sapı)"), 1);
    EXPECT_EQ(log.count("NativeWorld.worldUiLayout yerel motorda yok (PC sapı)"), 1);

    EXPECT_TRUE(world.readGameDataStatus().empty());
    EXPECT_TRUE(world.readGameDataStatus().empty());
    EXPECT_EQ(world.readBridgeError(), "");
    EXPECT_EQ(world.getViewDistance(), 0);
    EXPECT_FALSE(world.setIconAtlas(2048, 160, {}, {}, {}));
    EXPECT_EQ(world.beginRouteLabel(), 0);
    float route[7] = {};
    EXPECT_FALSE(world.copyRouteState(route));
    std::vector<std::int32_t> pixels(4, 9);
    EXPECT_EQ(world.pollPortrait(2, 2, 0, pixels), 0);
    EXPECT_EQ(pixels, std::vector<std::int32_t>(4, 9));
    world.prepareGameData("/data", 21, 1);
    core::setDiagnosticsSink({});
    auto reportsOf = [&reports](const std::string& name) {
        return std::count(reports.begin(), reports.end(), "boş std::function atlandı: NativeWorld." + name);
    };
    EXPECT_EQ(reportsOf("readGameDataStatus"), 1);
    EXPECT_EQ(reportsOf("getViewDistance"), 1);
    EXPECT_EQ(reportsOf("copyRouteState"), 1);
    EXPECT_EQ(reportsOf("prepareGameData"), 1);
}

TEST_F(PortCalls, NoCallLeavesObjectsInTheThreadsEnvironment) {
    const std::size_t before = threadEnv().localReferences.size();
    for (int i = 0; i < 50; ++i) {
        world.setPlayerState(1.0f, 2.0f, 3.0f, i, 1, 0, 0, 0, 0, 0);
        world.worldUiLayout(std::vector<float>(64, 1.0f));
        world.takeSoundCues();
        world.traceSegments(std::nullopt);
        world.setDataRoot("/root");
    }
    EXPECT_EQ(threadEnv().localReferences.size(), before);
}

}  // namespace
}  // namespace qv::shell
