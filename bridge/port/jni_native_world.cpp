#include "bridge/port/jni_native_world.h"

#include <mutex>
#include <utility>

#include "assets/source/pc_asset_manager.h"
#include "bridge/jni/native_call.h"
#include "bridge/world/pc_stubs.h"
#include "bridge/world/pending_natives.h"
#include "bridge/world/world_input.h"

namespace qv::shell {
namespace {

struct AssetManagerSlot {
    std::mutex mutex;
    std::shared_ptr<PcAssetManagerObject> manager;
};

AssetManagerSlot& assetManagerSlot() {
    static AssetManagerSlot slot;
    return slot;
}

// A list with ids is told from one without by a non-null pointer, even when
// it holds no id.
const std::int32_t* idsOrEmpty(const std::vector<std::int32_t>& ids) {
    static const std::int32_t none = 0;
    return ids.empty() ? &none : ids.data();
}

}  // namespace

void recordAssetManager(std::shared_ptr<PcAssetManagerObject> manager) {
    AssetManagerSlot& slot = assetManagerSlot();
    std::lock_guard<std::mutex> guard(slot.mutex);
    slot.manager = std::move(manager);
}

std::shared_ptr<PcAssetManagerObject> assetManagerObject() {
    AssetManagerSlot& slot = assetManagerSlot();
    std::lock_guard<std::mutex> guard(slot.mutex);
    return slot.manager;
}

void JniNativeWorld::setLineupCharacters(std::shared_ptr<const core::LineupCharacterTable> table) {
    native::setLineupCharacters(std::move(table));
}

void JniNativeWorld::setClanFlagPixels(std::shared_ptr<const core::ClanFlagTable> table) {
    native::setClanFlagPixels(std::move(table));
}

void JniNativeWorld::setCapeTable(std::shared_ptr<const core::CapeTable> table) {
    native::setCapeTable(std::move(table));
}

void JniNativeWorld::requestRoute(std::int32_t target, std::int32_t zone, float x, float z, bool label) {
    callEnv(&native::requestRoute, target, zone, x, z, label);
}

std::vector<float> JniNativeWorld::getRouteState() {
    return callEnv(&native::getRouteState);
}

bool JniNativeWorld::copyRouteState(float* out) {
    return native::copyRouteState(out);
}

std::int64_t JniNativeWorld::beginRouteLabel() {
    return native::beginRouteLabel();
}

bool JniNativeWorld::setRouteLabelImage(std::int64_t generation, std::int32_t width, std::int32_t height,
                                        const std::vector<std::int32_t>& argb) {
    return native::setRouteLabelImage(generation, width, height, argb.data(), argb.size());
}

void JniNativeWorld::showRouteLabel(std::int64_t generation, bool shown) {
    native::showRouteLabel(generation, shown);
}

void JniNativeWorld::endRouteLabel(std::int64_t generation) {
    native::endRouteLabel(generation);
}

std::vector<float> JniNativeWorld::probeLineOfSight(const std::vector<float>& request) {
    return callEnv(&native::probeLineOfSight, request);
}

void JniNativeWorld::setBackgroundTick(bool on) {
    callEnv(&native::setBackgroundTick, on);
}

std::int64_t JniNativeWorld::backgroundTickCount() {
    return callEnv(&native::backgroundTickCount);
}

std::int32_t JniNativeWorld::getOwnCharacterPartCount() {
    return callEnv(&native::getOwnCharacterPartCount);
}

void JniNativeWorld::setFaceTarget(std::int32_t actorId, std::int32_t stanceIndex) {
    callEnv(&native::setFaceTarget, actorId, stanceIndex);
}

std::vector<float> JniNativeWorld::readFacing() {
    return callEnv(&native::readFacing);
}

void JniNativeWorld::beginCast(float seconds, bool flagA) {
    callEnv(&native::beginCast, seconds, flagA);
}

void JniNativeWorld::stopCast(bool flagB) {
    callEnv(&native::stopCast, flagB);
}

void JniNativeWorld::finishCast() {
    callEnv(&native::finishCast);
}

void JniNativeWorld::setCastBarImage(const std::vector<std::int32_t>& pixels) {
    callEnv(&native::setCastBarImage, pixels);
}

void JniNativeWorld::worldUiLayout(const std::vector<float>& layout) {
    callEnv(&native::worldUiLayout, layout);
}

void JniNativeWorld::worldFxLayout(const std::vector<float>& layout) {
    callEnv(&native::worldFxLayout, layout);
}

std::int32_t JniNativeWorld::pollPortrait(std::int32_t width, std::int32_t height, std::int32_t knownRevision,
                                          std::vector<std::int32_t>& pixels) {
    return callEnv(&native::pollPortrait, width, height, knownRevision, pixels);
}

std::int32_t JniNativeWorld::pollSubjectPortrait(std::int32_t width, std::int32_t height, std::int32_t knownRevision,
                                                 std::vector<std::int32_t>& pixels, std::int32_t subject,
                                                 std::int32_t subjectKind) {
    return callEnv(&native::pollSubjectPortrait, width, height, knownRevision, pixels, subject, subjectKind);
}

void JniNativeWorld::setCapeWaveStrength(std::int32_t percent) {
    callEnv(&native::setCapeWaveStrength, percent);
}

void JniNativeWorld::setWorldValueA(std::int32_t value) {
    callEnv(&native::setWorldValueA, value);
}

void JniNativeWorld::setWorldValueB(std::int32_t value) {
    callEnv(&native::setWorldValueB, value);
}

void JniNativeWorld::setPlayerAppearanceMode(std::int32_t mode) {
    native::setPlayerAppearanceMode(mode);
}

void JniNativeWorld::setWorldMode(std::int32_t mode) {
    callEnv(&native::setWorldMode, mode);
}

void JniNativeWorld::queueTrackedWorldEffect(std::int32_t tag, std::int32_t effectId, std::int32_t source,
                                             std::int32_t target, std::int32_t p3, std::int32_t p4, float duration,
                                             std::int32_t count, float o0, float o1, float o2) {
    callEnv(&native::queueTrackedWorldEffect, tag, effectId, source, target, p3, p4, duration, count, o0, o1, o2);
}

std::vector<std::int32_t> JniNativeWorld::takeDroppedEffects() {
    return callEnv(&native::takeDroppedEffects);
}

std::vector<float> JniNativeWorld::traceSegments(const std::optional<std::vector<float>>& segments) {
    return callEnv(&native::traceSegments, segments);
}

void JniNativeWorld::prepareGameData(const std::string& root, std::int32_t zone, std::int32_t stage) {
    callEnv(&native::prepareGameData, assetManagerObject().get(), root, zone, stage);
}

std::vector<std::int32_t> JniNativeWorld::readGameDataStatus() {
    return callEnv(&native::readGameDataStatus);
}

void JniNativeWorld::releaseGameData(bool force) {
    callEnv(&native::releaseGameData, force);
}

void JniNativeWorld::setPostProcessLevels(std::int32_t brightness, std::int32_t contrast, std::int32_t saturation,
                                          std::int32_t diffusion) {
    callEnv(&native::setPostProcessLevels, brightness, contrast, saturation, diffusion);
}

void JniNativeWorld::setLightAndBloom(std::int32_t lightIntensity, std::int32_t bloom) {
    callEnv(&native::setLightAndBloom, lightIntensity, bloom);
}

void JniNativeWorld::setSkyAndShadows(bool sunlight, bool sky, bool clouds, bool dayCycle, std::int32_t shadows,
                                      bool postBlur, std::int32_t postBlurAmount) {
    callEnv(&native::setSkyAndShadows, sunlight, sky, clouds, dayCycle, shadows, postBlur, postBlurAmount);
}

void JniNativeWorld::setFrameRateAndTextures(std::int32_t fpsLimit, std::int32_t textureQuality) {
    callEnv(&native::setFrameRateAndTextures, fpsLimit, textureQuality);
}

std::vector<std::int32_t> JniNativeWorld::readFrameRateAndTextures() {
    return callEnv(&native::readFrameRateAndTextures);
}

void JniNativeWorld::setRenderScale(std::int32_t percent, bool animationLod) {
    callEnv(&native::setRenderScale, percent, animationLod);
}

void JniNativeWorld::setFarView(bool on) {
    callEnv(&native::setFarView, on);
}

void JniNativeWorld::setActorDetail(std::int32_t fullDetailPlayers, std::int32_t spriteDistance,
                                    std::int32_t spriteRefresh, std::int32_t effectQualityDistance,
                                    std::int32_t animationDistance, bool dynamicResolution) {
    callEnv(&native::setActorDetail, fullDetailPlayers, spriteDistance, spriteRefresh, effectQualityDistance,
            animationDistance, dynamicResolution);
}

std::vector<std::int32_t> JniNativeWorld::readRenderScale() {
    return callEnv(&native::readRenderScale);
}

void JniNativeWorld::stopAutoRun() {
    callEnv(&native::stopAutoRun);
}

void JniNativeWorld::steerAutoRun(float x, float z) {
    callEnv(&native::steerAutoRun, x, z);
}

std::vector<float> JniNativeWorld::readStickState() {
    return callEnv(&native::readStickState);
}

void JniNativeWorld::setMarkerImage(std::int32_t slot, std::int32_t width, std::int32_t height,
                                    const std::vector<std::int32_t>& argb) {
    callEnv(&native::setMarkerImage, slot, width, height, argb);
}

void JniNativeWorld::setJoystickImage(std::int32_t width, std::int32_t height,
                                      const std::vector<std::int32_t>& pixels) {
    callEnv(&native::setJoystickImage, width, height, pixels);
}

void JniNativeWorld::queueTouchEvent(std::int32_t action, std::int32_t actionIndex,
                                     const std::vector<std::int32_t>& pointerIds, const std::vector<float>& positions,
                                     double time) {
    callEnv(&native::queueTouchEvent, action, actionIndex, pointerIds, positions, time);
}

std::int32_t JniNativeWorld::readLoadProgress() {
    return callEnv(&native::readLoadProgress);
}

void JniNativeWorld::setSkillEffectWarmup(const std::vector<std::int32_t>& skills) {
    callEnv(&native::setSkillEffectWarmup, skills);
}

bool JniNativeWorld::isSkillEffectWarmupApplied() {
    return callEnv(&native::isSkillEffectWarmupApplied);
}

void JniNativeWorld::setDataRoot(const std::string& path) {
    callEnv(&native::setDataRoot, path);
}

void JniNativeWorld::setOwnLook(std::int32_t lookA, std::int32_t lookB, std::int32_t lookC, std::int32_t colour) {
    callEnv(&native::setOwnLook, lookA, lookB, lookC, colour);
}

void JniNativeWorld::beginWorldSession(std::int32_t lookA, std::int32_t lookB, std::int32_t lookC, std::int32_t zoneId,
                                       const std::string& name, float x, float z, float y) {
    callEnv(&native::beginWorldSession, lookA, lookB, lookC, zoneId, name, x, z, y);
}

void JniNativeWorld::resetWorldBridge() {
    callEnv(&native::resetWorldBridge);
}

bool JniNativeWorld::isZoneReady() {
    return callEnv(&native::isZoneReady);
}

void JniNativeWorld::enterWorldAt(std::int32_t zoneId, float x, float z, float y, std::int32_t ownId) {
    callEnv(&native::enterWorldAt, zoneId, x, z, y, ownId);
}

void JniNativeWorld::changeZone(std::int32_t zoneId, float x, float z, float y, std::int32_t ownId) {
    callEnv(&native::changeZone, zoneId, x, z, y, ownId);
}

void JniNativeWorld::moveWorldTo(std::int32_t zoneId, float x, float z, float y, std::int32_t ownId) {
    callEnv(&native::moveWorldTo, zoneId, x, z, y, ownId);
}

void JniNativeWorld::setPrefetchZone(std::int32_t zoneId) {
    callEnv(&native::setPrefetchZone, zoneId);
}

void JniNativeWorld::setPlayerHeightOffset(float offset) {
    callEnv(&native::setPlayerHeightOffset, offset);
}

void JniNativeWorld::setPlayerState(float x, float z, float y, std::int32_t ownId, std::int32_t life, std::int32_t s0,
                                    std::int32_t s1, std::int32_t s2, std::int32_t s3, std::int32_t s4) {
    callEnv(&native::setPlayerState, x, z, y, ownId, life, s0, s1, s2, s3, s4);
}

void JniNativeWorld::setPlayerStateFollowing(float x, float z, float y, std::int32_t ownId, std::int32_t life,
                                             std::int32_t s0, std::int32_t s1, std::int32_t s2, std::int32_t s3,
                                             std::int32_t s4) {
    callEnv(&native::setPlayerStateFollowing, x, z, y, ownId, life, s0, s1, s2, s3, s4);
}

std::vector<float> JniNativeWorld::takeMovementUpdate() {
    return callEnv(&native::takeMovementUpdate);
}

void JniNativeWorld::reconcileOwnPosition(float x, float z, std::int32_t ownId) {
    callEnv(&native::reconcileOwnPosition, x, z, ownId);
}

std::vector<float> JniNativeWorld::readOwnState() {
    return callEnv(&native::readOwnState);
}

void JniNativeWorld::setGroundTargetClamp(bool on) {
    callEnv(&native::setGroundTargetClamp, on);
}

void JniNativeWorld::beginGroundTarget(std::int32_t requestId, std::int32_t kind, float x, float y, float z,
                                       float radius, float range) {
    callEnv(&native::beginGroundTarget, requestId, kind, x, y, z, radius, range);
}

std::vector<float> JniNativeWorld::takeGroundTargetResults() {
    return callEnv(&native::takeGroundTargetResults);
}

void JniNativeWorld::setGroundCursorImages(const std::vector<float>& parameters,
                                           const std::vector<std::int32_t>& imageA,
                                           const std::vector<std::int32_t>& imageB) {
    callEnv(&native::setGroundCursorImages, parameters, imageA, imageB);
}

std::vector<float> JniNativeWorld::readOwnActor() {
    return callEnv(&native::readOwnActor);
}

std::vector<float> JniNativeWorld::projectToScreen(float x, float y, float z) {
    return callEnv(&native::projectToScreen, x, y, z);
}

void JniNativeWorld::setActorValueMap(const std::vector<std::int32_t>& pairs) {
    callEnv(&native::setActorValueMap, pairs);
}

void JniNativeWorld::setObjectIds(const std::vector<std::int32_t>& ids) {
    callEnv(&native::setObjectIds, ids);
}

void JniNativeWorld::setObjectMode(std::int32_t mode) {
    callEnv(&native::setObjectMode, mode);
}

void JniNativeWorld::setIdPairs(const std::vector<std::int32_t>& pairs) {
    callEnv(&native::setIdPairs, pairs);
}

void JniNativeWorld::setInputSuspended(bool suspended) {
    callEnv(&native::setInputSuspended, suspended);
}

std::int32_t JniNativeWorld::isMoving() {
    return callEnv(&native::isMoving);
}

void JniNativeWorld::setObjectFocus(float x, float z, float radius) {
    callEnv(&native::setObjectFocus, x, z, radius);
}

void JniNativeWorld::walkToPoint(float x, float z, std::int32_t steerRevision, float speed) {
    callEnv(&native::walkToPoint, x, z, steerRevision, speed);
}

void JniNativeWorld::approachActor(std::int32_t actorId, float range, std::int32_t steerRevision, float speed) {
    callEnv(&native::approachActor, actorId, range, steerRevision, speed);
}

void JniNativeWorld::approachActorOrPoint(std::int32_t actorId, float range, std::int32_t steerRevision, float speed,
                                          float x, float z) {
    callEnv(&native::approachActorOrPoint, actorId, range, steerRevision, speed, x, z);
}

void JniNativeWorld::queueMotionMode1(std::int32_t actorId, const std::vector<std::int32_t>& motion,
                                      std::int32_t soundToken) {
    callEnv(&native::queueMotionMode1, actorId, motion, soundToken);
}

bool JniNativeWorld::isOwnFlaggedMotionActive() {
    return callEnv(&native::isOwnFlaggedMotionActive);
}

void JniNativeWorld::queueMotionMode3(std::int32_t actorId, const std::vector<std::int32_t>& motion,
                                      std::int32_t soundToken) {
    callEnv(&native::queueMotionMode3, actorId, motion, soundToken);
}

void JniNativeWorld::queueMotionMode2(std::int32_t actorId, const std::vector<std::int32_t>& motion,
                                      std::int32_t soundToken) {
    callEnv(&native::queueMotionMode2, actorId, motion, soundToken);
}

void JniNativeWorld::cancelOwnMotion() {
    callEnv(&native::cancelOwnMotion);
}

void JniNativeWorld::queueMotion(std::int32_t actorId, const std::vector<std::int32_t>& motion) {
    callEnv(&native::queueMotion, actorId, motion);
}

void JniNativeWorld::queueMotionWithSound(std::int32_t actorId, const std::vector<std::int32_t>& motion,
                                          std::int32_t soundToken) {
    callEnv(&native::queueMotionWithSound, actorId, motion, soundToken);
}

std::vector<float> JniNativeWorld::takeSoundCues() {
    return callEnv(&native::takeSoundCues);
}

void JniNativeWorld::facePoint(float x, float z) {
    callEnv(&native::facePoint, x, z);
}

void JniNativeWorld::playEffectOnActor(std::int32_t effectId, std::int32_t actorId) {
    callEnv(&native::playEffectOnActor, effectId, actorId);
}

void JniNativeWorld::playEffectBetween(std::int32_t effectId, std::int32_t sourceId, std::int32_t targetId) {
    callEnv(&native::playEffectBetween, effectId, sourceId, targetId);
}

void JniNativeWorld::queueWorldEffect(std::int32_t effectId, std::int32_t source, std::int32_t target, std::int32_t p3,
                                      std::int32_t p4, float duration, std::int32_t count, float o0, float o1,
                                      float o2) {
    callEnv(&native::queueWorldEffect, effectId, source, target, p3, p4, duration, count, o0, o1, o2);
}

void JniNativeWorld::setTouchRegions(const std::vector<float>& regions) {
    callEnv(&native::setTouchRegions, regions);
}

void JniNativeWorld::setShortcutSlots(std::int32_t page, const std::vector<std::int32_t>& values) {
    callEnv(&native::setShortcutSlots, page, values);
}

std::vector<float> JniNativeWorld::readShortcutDrag() {
    return callEnv(&native::readShortcutDrag);
}

std::int32_t JniNativeWorld::getPressedHudControl() {
    return callEnv(&native::getPressedHudControl);
}

std::vector<std::int32_t> JniNativeWorld::takeShortcutDrop() {
    return callEnv(&native::takeShortcutDrop);
}

void JniNativeWorld::queueWorldUiAction(std::int32_t code) {
    callEnv(&native::queueWorldUiAction, code);
}

void JniNativeWorld::setSelectedTarget(std::int32_t targetId) {
    callEnv(&native::setSelectedTarget, targetId);
}

void JniNativeWorld::setWhiteCover(bool on) {
    callEnv(&native::setWhiteCover, on);
}

void JniNativeWorld::setGraphicsFlags(std::int32_t flags) {
    callEnv(&native::setGraphicsFlags, flags);
}

void JniNativeWorld::setDetailDistances(std::int32_t nearDistance, std::int32_t middleDistance,
                                        std::int32_t farDistance) {
    callEnv(&native::setDetailDistances, nearDistance, middleDistance, farDistance);
}

void JniNativeWorld::setNameDistances(std::int32_t playerNameDistance, std::int32_t npcNameDistance) {
    callEnv(&native::setNameDistances, playerNameDistance, npcNameDistance);
}

std::vector<std::int32_t> JniNativeWorld::getGraphicsState() {
    return callEnv(&native::getGraphicsState);
}

void JniNativeWorld::setDrawLimits(std::int32_t actorLimitA, std::int32_t actorLimitB, std::int32_t effectLimit) {
    callEnv(&native::setDrawLimits, actorLimitA, actorLimitB, effectLimit);
}

std::vector<std::int32_t> JniNativeWorld::readRenderCounters() {
    return callEnv(&native::readRenderCounters);
}

void JniNativeWorld::setActorGpuOptions(bool gpuSkinning, bool effectBatching) {
    callEnv(&native::setActorGpuOptions, gpuSkinning, effectBatching);
}

std::vector<float> JniNativeWorld::readCameraState() {
    return callEnv(&native::readCameraState);
}

std::vector<double> JniNativeWorld::takeFrameTrace(bool record) {
    return callEnv(&native::takeFrameTrace, record);
}

void JniNativeWorld::cameraInput(std::int32_t type, float amount) {
    callEnv(&native::cameraInput, type, amount);
}

void JniNativeWorld::setFixedAnimationRate(bool on) {
    callEnv(&native::setFixedAnimationRate, on);
}

void JniNativeWorld::setAreaRulesOff(bool off) {
    callEnv(&native::setAreaRulesOff, off);
}

std::vector<float> JniNativeWorld::takeEffectSamples() {
    return callEnv(&native::takeEffectSamples);
}

void JniNativeWorld::playGroundEffect(std::int32_t effectId, float x, float y, float z) {
    callEnv(&native::playGroundEffect, effectId, x, y, z);
}

void JniNativeWorld::playBoundEffectAt(std::int32_t effectId, std::int32_t sourceId, std::int32_t targetId, float x,
                                       float y, float z, bool withSound) {
    callEnv(&native::playBoundEffectAt, effectId, sourceId, targetId, x, y, z, withSound);
}

void JniNativeWorld::playEffectAt(std::int32_t effectId, std::int32_t sourceId, std::int32_t targetId, float x, float y,
                                  float z, bool withSound) {
    callEnv(&native::playEffectAt, effectId, sourceId, targetId, x, y, z, withSound);
}

void JniNativeWorld::playTimedGroundEffect(std::int32_t effectId, float x, float y, float z, float duration,
                                           bool withSound) {
    callEnv(&native::playTimedGroundEffect, effectId, x, y, z, duration, withSound);
}

std::int64_t JniNativeWorld::beginBackdrop() {
    return callEnv(&native::beginBackdrop);
}

void JniNativeWorld::endBackdrop(std::int64_t generation) {
    callEnv(&native::endBackdrop, generation);
}

void JniNativeWorld::setBackdropImage(std::int64_t generation, std::int32_t width, std::int32_t height,
                                      const std::vector<std::int32_t>& argb) {
    native::setBackdropImage(generation, width, height, argb.data(), argb.size());
}

void JniNativeWorld::resetMoveHold() {
    callEnv(&native::resetMoveHold);
}

void JniNativeWorld::endWorldSession() {
    callEnv(&native::endWorldSession);
}

std::string JniNativeWorld::readBridgeError() {
    return callEnv(&native::readBridgeError);
}

std::int64_t JniNativeWorld::frameCount() {
    return callEnv(&native::frameCount);
}

std::vector<float> JniNativeWorld::readActor(std::int32_t actorId) {
    return callEnv(&native::readActor, actorId);
}

std::vector<std::int32_t> JniNativeWorld::getReportedActorIds() {
    return callEnv(&native::getReportedActorIds);
}

void JniNativeWorld::setNpcBoard(std::int32_t npcId, const std::vector<std::int32_t>& pixels) {
    callEnv(&native::setNpcBoard, npcId, pixels);
}

void JniNativeWorld::setNpcBoardRegions(const std::vector<std::int32_t>& pixels, const std::vector<float>& regions) {
    callEnv(&native::setNpcBoardRegions, pixels, regions);
}

std::int32_t JniNativeWorld::takeNpcTalkRequest() {
    return callEnv(&native::takeNpcTalkRequest);
}

std::vector<float> JniNativeWorld::readNpcBoardState() {
    return callEnv(&native::readNpcBoardState);
}

void JniNativeWorld::setWorldCard(std::int32_t cardId, std::int32_t kind, const std::vector<float>& placement,
                                  std::int32_t width, std::int32_t height, std::int32_t frames,
                                  const std::vector<std::int32_t>& argb, const std::vector<float>& actions) {
    callEnv(&native::setWorldCard, cardId, kind, placement, width, height, frames, argb, actions);
}

void JniNativeWorld::removeWorldCard(std::int32_t cardId) {
    callEnv(&native::removeWorldCard, cardId);
}

std::vector<std::int32_t> JniNativeWorld::takeCardAction(bool negativeKeys) {
    return callEnv(&native::takeCardAction, negativeKeys);
}

std::vector<std::int32_t> JniNativeWorld::takeSpecialCardAction() {
    return callEnv(&native::takeSpecialCardAction);
}

std::vector<float> JniNativeWorld::getVisibleCardStates() {
    return callEnv(&native::getVisibleCardStates);
}

std::vector<float> JniNativeWorld::readOwnMotionState() {
    return callEnv(&native::readOwnMotionState);
}

void JniNativeWorld::setActorRecords(const std::vector<float>& records, std::int32_t revision) {
    callEnv(&native::setActorRecords, records, revision);
}

void JniNativeWorld::setTimedMarks(const std::vector<double>& marks) {
    callEnv(&native::setTimedMarks, marks);
}

std::vector<double> JniNativeWorld::readTimedMarks() {
    return callEnv(&native::readTimedMarks);
}

void JniNativeWorld::setTripleMap(const std::vector<std::int32_t>& triples) {
    callEnv(&native::setTripleMap, triples);
}

void JniNativeWorld::setPairMap(const std::vector<std::int32_t>& pairs) {
    callEnv(&native::setPairMap, pairs);
}

void JniNativeWorld::setEquipment(const std::vector<std::int64_t>& equipment) {
    callEnv(&native::setEquipment, equipment);
}

void JniNativeWorld::setWorldQuad(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    callEnv(&native::setWorldQuad, a, b, c, d);
}

void JniNativeWorld::setWorldPair(std::int32_t a, std::int32_t b) {
    callEnv(&native::setWorldPair, a, b);
}

void JniNativeWorld::setActorLooks(const std::vector<float>& values, const std::vector<std::int64_t>& equipment,
                                   std::int32_t tag) {
    native::setActorLooks(values.data(), values.size(), equipment.data(), equipment.size(), nullptr, 0, tag);
}

void JniNativeWorld::setActorLooksWithIds(const std::vector<float>& values, const std::vector<std::int64_t>& equipment,
                                          std::int32_t tag, const std::vector<std::int32_t>& ids) {
    native::setActorLooks(values.data(), values.size(), equipment.data(), equipment.size(), idsOrEmpty(ids), ids.size(),
                          tag);
}

std::vector<float> JniNativeWorld::readLabelTriples() {
    return callEnv(&native::readLabelTriples);
}

std::vector<float> JniNativeWorld::readFrameListA() {
    return callEnv(&native::readFrameListA);
}

std::vector<float> JniNativeWorld::readFrameListB() {
    return callEnv(&native::readFrameListB);
}

std::vector<float> JniNativeWorld::readPlayerList() {
    return callEnv(&native::readPlayerList);
}

void JniNativeWorld::showFloatingFrame(std::int32_t width, std::int32_t height, const std::vector<std::int32_t>& pixels,
                                       const std::vector<std::int32_t>& regions, const std::vector<double>& extra,
                                       double time) {
    callEnv(&native::showFloatingFrame, width, height, pixels, regions, extra, time);
}

std::vector<float> JniNativeWorld::readFloatingFrameState() {
    return callEnv(&native::readFloatingFrameState);
}

void JniNativeWorld::setLabelIconAtlas(std::int32_t width, std::int32_t height, const std::vector<std::int32_t>& pixels,
                                       const std::vector<std::int32_t>& regions) {
    callEnv(&native::setLabelIconAtlas, width, height, pixels, regions);
}

bool JniNativeWorld::setIconAtlas(std::int32_t width, std::int32_t height, const std::vector<std::int32_t>& pixels,
                                  const std::vector<std::int32_t>& pairs, const std::vector<std::int32_t>& records) {
    return callEnv(&native::setIconAtlas, width, height, pixels, pairs, records);
}

void JniNativeWorld::setViewDistance(std::int32_t distance, float angle) {
    callEnv(&native::setViewDistance, distance, angle);
}

std::int32_t JniNativeWorld::getViewDistance() {
    return callEnv(&native::getViewDistance);
}

}  // namespace qv::shell
