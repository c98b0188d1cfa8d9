#include "bridge/world/pending_natives.h"

#include <mutex>
#include <set>
#include <string>

#include "core/diag/log.h"
#include "render/scene/input_handler.h"
#include "render/worldlock/world_mutex.h"

namespace qv::native {
namespace {

void pending(const char* name) {
    static std::mutex mutex;
    static std::set<std::string> reported;
    {
        std::lock_guard<std::mutex> guard(mutex);
        if (!reported.insert(name).second) return;
    }
    core::reportEmptyCallback((std::string("NativeWorld.") + name).c_str());
}

}  // namespace

// Effect requests and sound cues
jfloatArray takeSoundCues(JNIEnv*, jclass) {
    pending("takeSoundCues");
    return nullptr;
}

void playEffectOnActor(JNIEnv*, jclass, jint, jint) {
    pending("playEffectOnActor");
}

void playEffectBetween(JNIEnv*, jclass, jint, jint, jint) {
    pending("playEffectBetween");
}

void setDrawLimits(JNIEnv*, jclass, jint, jint, jint) {
    pending("setDrawLimits");
}

void playGroundEffect(JNIEnv*, jclass, jint, jfloat, jfloat, jfloat) {
    pending("playGroundEffect");
}

void playBoundEffectAt(JNIEnv*, jclass, jint, jint, jint, jfloat, jfloat, jfloat, jboolean) {
    pending("playBoundEffectAt");
}

void playEffectAt(JNIEnv*, jclass, jint, jint, jint, jfloat, jfloat, jfloat, jboolean) {
    pending("playEffectAt");
}

void playTimedGroundEffect(JNIEnv*, jclass, jint, jfloat, jfloat, jfloat, jfloat, jboolean) {
    pending("playTimedGroundEffect");
}

// Motion commands
void queueMotionMode1(JNIEnv*, jclass, jint, jintArray, jint) {
    pending("queueMotionMode1");
}

void queueMotionMode2(JNIEnv*, jclass, jint, jintArray, jint) {
    pending("queueMotionMode2");
}

void cancelOwnMotion(JNIEnv*, jclass) {
    pending("cancelOwnMotion");
}

void queueMotion(JNIEnv*, jclass, jint, jintArray) {
    pending("queueMotion");
}

void queueMotionWithSound(JNIEnv*, jclass, jint, jintArray, jint) {
    pending("queueMotionWithSound");
}

// Player movement, facing and casting
void setFaceTarget(JNIEnv*, jclass, jint, jint) {
    pending("setFaceTarget");
}

jfloatArray readFacing(JNIEnv*, jclass) {
    pending("readFacing");
    return nullptr;
}

void beginCast(JNIEnv*, jclass, jfloat, jboolean) {
    pending("beginCast");
}

void stopCast(JNIEnv*, jclass, jboolean) {
    pending("stopCast");
}

void finishCast(JNIEnv*, jclass) {
    pending("finishCast");
}

jfloatArray readStickState(JNIEnv*, jclass) {
    pending("readStickState");
    return nullptr;
}

jfloatArray takeMovementUpdate(JNIEnv*, jclass) {
    pending("takeMovementUpdate");
    return nullptr;
}

jfloatArray readOwnState(JNIEnv*, jclass) {
    pending("readOwnState");
    return nullptr;
}

void setInputSuspended(JNIEnv*, jclass, jboolean) {
    pending("setInputSuspended");
}

jint isMoving(JNIEnv*, jclass) {
    pending("isMoving");
    return 0;
}

void walkToPoint(JNIEnv*, jclass, jfloat, jfloat, jint, jfloat) {
    pending("walkToPoint");
}

void approachActor(JNIEnv*, jclass, jint, jfloat, jint, jfloat) {
    pending("approachActor");
}

void approachActorOrPoint(JNIEnv*, jclass, jint, jfloat, jint, jfloat, jfloat, jfloat) {
    pending("approachActorOrPoint");
}

void facePoint(JNIEnv*, jclass, jfloat, jfloat) {
    pending("facePoint");
}

void setFixedAnimationRate(JNIEnv*, jclass, jboolean) {
    pending("setFixedAnimationRate");
}

void setAreaRulesOff(JNIEnv*, jclass, jboolean) {
    pending("setAreaRulesOff");
}

void resetMoveHold(JNIEnv*, jclass) {
    pending("resetMoveHold");
}

// Camera input and camera state
void setFarView(JNIEnv*, jclass, jboolean) {
    pending("setFarView");
}

jfloatArray readCameraState(JNIEnv*, jclass) {
    pending("readCameraState");
    return nullptr;
}

void cameraInput(JNIEnv*, jclass, jint, jfloat) {
    pending("cameraInput");
}

// Touch input, ground targeting, shortcut drags and line-of-sight probes
jfloatArray probeLineOfSight(JNIEnv*, jclass, jfloatArray) {
    pending("probeLineOfSight");
    return nullptr;
}

void queueTouchEvent(JNIEnv*, jclass, jint, jint, jintArray, jfloatArray, jdouble) {
    pending("queueTouchEvent");
}

void setGroundTargetClamp(JNIEnv*, jclass, jboolean) {
    pending("setGroundTargetClamp");
}

void beginGroundTarget(JNIEnv*, jclass, jint, jint, jfloat, jfloat, jfloat, jfloat, jfloat) {
    pending("beginGroundTarget");
}

jfloatArray takeGroundTargetResults(JNIEnv*, jclass) {
    pending("takeGroundTargetResults");
    return nullptr;
}

void setTouchRegions(JNIEnv*, jclass, jfloatArray) {
    pending("setTouchRegions");
}

void setShortcutSlots(JNIEnv*, jclass, jint, jintArray) {
    pending("setShortcutSlots");
}

jfloatArray readShortcutDrag(JNIEnv*, jclass) {
    pending("readShortcutDrag");
    return nullptr;
}

jintArray takeShortcutDrop(JNIEnv*, jclass) {
    pending("takeShortcutDrop");
    return nullptr;
}

// Render settings
void setCapeWaveStrength(JNIEnv*, jclass, jint) {
    pending("setCapeWaveStrength");
}

void setPostProcessLevels(JNIEnv*, jclass, jint, jint, jint, jint) {
    pending("setPostProcessLevels");
}

void setLightAndBloom(JNIEnv*, jclass, jint, jint) {
    pending("setLightAndBloom");
}

void setSkyAndShadows(JNIEnv*, jclass, jboolean, jboolean, jboolean, jboolean, jint, jboolean, jint) {
    pending("setSkyAndShadows");
}

void setFrameRateAndTextures(JNIEnv*, jclass, jint, jint) {
    pending("setFrameRateAndTextures");
}

jintArray readFrameRateAndTextures(JNIEnv*, jclass) {
    pending("readFrameRateAndTextures");
    return nullptr;
}

void setRenderScale(JNIEnv*, jclass, jint, jboolean) {
    pending("setRenderScale");
}

void setActorDetail(JNIEnv*, jclass, jint, jint, jint, jint, jint, jboolean) {
    pending("setActorDetail");
}

jintArray readRenderScale(JNIEnv*, jclass) {
    pending("readRenderScale");
    return nullptr;
}

void setWhiteCover(JNIEnv*, jclass, jboolean) {
    pending("setWhiteCover");
}

void setNameDistances(JNIEnv*, jclass, jint, jint) {
    pending("setNameDistances");
}

void setActorGpuOptions(JNIEnv*, jclass, jboolean, jboolean) {
    pending("setActorGpuOptions");
}

// Pictures for the engine and portrait requests
void setCastBarImage(JNIEnv*, jclass, jintArray) {
    pending("setCastBarImage");
}

jint pollPortrait(JNIEnv*, jclass, jint, jint, jint, jintArray) {
    pending("pollPortrait");
    return 0;
}

jint pollSubjectPortrait(JNIEnv*, jclass, jint, jint, jint, jintArray, jint, jint) {
    pending("pollSubjectPortrait");
    return 0;
}

void setJoystickImage(JNIEnv*, jclass, jint, jint, jintArray) {
    pending("setJoystickImage");
}

void setGroundCursorImages(JNIEnv*, jclass, jfloatArray, jintArray, jintArray) {
    pending("setGroundCursorImages");
}

jlong beginBackdrop(JNIEnv*, jclass) {
    pending("beginBackdrop");
    return 0;
}

void endBackdrop(JNIEnv*, jclass, jlong) {
    pending("endBackdrop");
}

void setNpcBoard(JNIEnv*, jclass, jint, jintArray) {
    pending("setNpcBoard");
}

void setNpcBoardRegions(JNIEnv*, jclass, jintArray, jfloatArray) {
    pending("setNpcBoardRegions");
}

jfloatArray readNpcBoardState(JNIEnv*, jclass) {
    pending("readNpcBoardState");
    return nullptr;
}

void showFloatingFrame(JNIEnv*, jclass, jint, jint, jintArray, jintArray, jdoubleArray, jdouble) {
    pending("showFloatingFrame");
}

jfloatArray readFloatingFrameState(JNIEnv*, jclass) {
    pending("readFloatingFrameState");
    return nullptr;
}

void setLabelIconAtlas(JNIEnv*, jclass, jint, jint, jintArray, jintArray) {
    pending("setLabelIconAtlas");
}

// World session inputs
void setWorldValueA(JNIEnv*, jclass, jint) {
    pending("setWorldValueA");
}

void setWorldValueB(JNIEnv*, jclass, jint) {
    pending("setWorldValueB");
}

void setWorldMode(JNIEnv*, jclass, jint) {
    pending("setWorldMode");
}

void setOwnLook(JNIEnv*, jclass, jint, jint, jint, jint) {
    pending("setOwnLook");
}

void beginWorldSession(JNIEnv*, jclass, jint, jint, jint, jint, jstring, jfloat, jfloat, jfloat) {
    pending("beginWorldSession");
}

void reconcileOwnPosition(JNIEnv*, jclass, jfloat, jfloat, jint) {
    pending("reconcileOwnPosition");
}

void setObjectIds(JNIEnv*, jclass, jintArray) {
    pending("setObjectIds");
}

void setObjectMode(JNIEnv*, jclass, jint) {
    pending("setObjectMode");
}

void setIdPairs(JNIEnv*, jclass, jintArray) {
    pending("setIdPairs");
}

void setObjectFocus(JNIEnv*, jclass, jfloat, jfloat, jfloat) {
    pending("setObjectFocus");
}

void endWorldSession(JNIEnv*, jclass) {
    pending("endWorldSession");
}

void setActorRecords(JNIEnv*, jclass, jfloatArray, jint) {
    pending("setActorRecords");
}

void setTimedMarks(JNIEnv*, jclass, jdoubleArray) {
    pending("setTimedMarks");
}

void setTripleMap(JNIEnv*, jclass, jintArray) {
    pending("setTripleMap");
}

void setPairMap(JNIEnv*, jclass, jintArray) {
    pending("setPairMap");
}

void setEquipment(JNIEnv*, jclass, jlongArray) {
    pending("setEquipment");
}

void setWorldQuad(JNIEnv*, jclass, jint, jint, jint, jint) {
    pending("setWorldQuad");
}

void setWorldPair(JNIEnv*, jclass, jint, jint) {
    pending("setWorldPair");
}

// Engine status, published lists and game-data control
void setBackgroundTick(JNIEnv*, jclass, jboolean) {
    pending("setBackgroundTick");
}

jlong backgroundTickCount(JNIEnv*, jclass) {
    pending("backgroundTickCount");
    return 0;
}

jintArray readGameDataStatus(JNIEnv*, jclass) {
    pending("readGameDataStatus");
    return nullptr;
}

void releaseGameData(JNIEnv*, jclass, jboolean) {
    pending("releaseGameData");
}

jint readLoadProgress(JNIEnv*, jclass) {
    pending("readLoadProgress");
    return 0;
}

void setDataRoot(JNIEnv*, jclass, jstring) {
    pending("setDataRoot");
}

jfloatArray readOwnActor(JNIEnv*, jclass) {
    pending("readOwnActor");
    return nullptr;
}

jintArray readRenderCounters(JNIEnv*, jclass) {
    pending("readRenderCounters");
    return nullptr;
}

jdoubleArray takeFrameTrace(JNIEnv*, jclass, jboolean) {
    pending("takeFrameTrace");
    return nullptr;
}

jstring readBridgeError(JNIEnv*, jclass) {
    pending("readBridgeError");
    return nullptr;
}

jlong frameCount(JNIEnv*, jclass) {
    pending("frameCount");
    return 0;
}

jfloatArray readActor(JNIEnv*, jclass, jint) {
    pending("readActor");
    return nullptr;
}

jfloatArray readOwnMotionState(JNIEnv*, jclass) {
    pending("readOwnMotionState");
    return nullptr;
}

jdoubleArray readTimedMarks(JNIEnv*, jclass) {
    pending("readTimedMarks");
    return nullptr;
}

jfloatArray readLabelTriples(JNIEnv*, jclass) {
    pending("readLabelTriples");
    return nullptr;
}

jfloatArray readFrameListA(JNIEnv*, jclass) {
    pending("readFrameListA");
    return nullptr;
}

jfloatArray readFrameListB(JNIEnv*, jclass) {
    pending("readFrameListB");
    return nullptr;
}

jfloatArray readPlayerList(JNIEnv*, jclass) {
    pending("readPlayerList");
    return nullptr;
}

// Game data preparation
void prepareGameData(JNIEnv*, jclass, jobject, jstring, jint, jint) {
    pending("prepareGameData");
}

// Routes, effects and world queries
void requestRoute(JNIEnv*, jclass, jint, jint, jfloat, jfloat, jboolean) {
    pending("requestRoute");
}

jfloatArray getRouteState(JNIEnv*, jclass) {
    pending("getRouteState");
    return nullptr;
}

bool copyRouteState(float*) {
    pending("copyRouteState");
    return false;
}

std::int64_t beginRouteLabel() {
    pending("beginRouteLabel");
    return 0;
}

bool setRouteLabelImage(std::int64_t, std::int32_t, std::int32_t, const std::int32_t*, std::size_t) {
    pending("setRouteLabelImage");
    return false;
}

void showRouteLabel(std::int64_t, bool) {
    pending("showRouteLabel");
}

void endRouteLabel(std::int64_t) {
    pending("endRouteLabel");
}

jint getOwnCharacterPartCount(JNIEnv*, jclass) {
    pending("getOwnCharacterPartCount");
    return 0;
}

void queueTrackedWorldEffect(JNIEnv*, jclass, jint, jint, jint, jint, jint, jint, jfloat, jint, jfloat, jfloat,
                             jfloat) {
    pending("queueTrackedWorldEffect");
}

jintArray takeDroppedEffects(JNIEnv*, jclass) {
    pending("takeDroppedEffects");
    return nullptr;
}

jfloatArray traceSegments(JNIEnv*, jclass, jfloatArray) {
    pending("traceSegments");
    return nullptr;
}

void setMarkerImage(JNIEnv*, jclass, jint, jint, jint, jintArray) {
    pending("setMarkerImage");
}

void setSkillEffectWarmup(JNIEnv*, jclass, jintArray) {
    pending("setSkillEffectWarmup");
}

jboolean isSkillEffectWarmupApplied(JNIEnv*, jclass) {
    pending("isSkillEffectWarmupApplied");
    return 0;
}

jfloatArray projectToScreen(JNIEnv*, jclass, jfloat, jfloat, jfloat) {
    pending("projectToScreen");
    return nullptr;
}

void setActorValueMap(JNIEnv*, jclass, jintArray) {
    pending("setActorValueMap");
}

jboolean isOwnFlaggedMotionActive(JNIEnv*, jclass) {
    pending("isOwnFlaggedMotionActive");
    return 0;
}

void queueMotionMode3(JNIEnv*, jclass, jint, jintArray, jint) {
    pending("queueMotionMode3");
}

void queueWorldEffect(JNIEnv*, jclass, jint, jint, jint, jint, jint, jfloat, jint, jfloat, jfloat, jfloat) {
    pending("queueWorldEffect");
}

jint getPressedHudControl(JNIEnv*, jclass) {
    pending("getPressedHudControl");
    return 0;
}

void setSelectedTarget(JNIEnv*, jclass, jint) {
    pending("setSelectedTarget");
}

void setBackdropImage(std::int64_t, std::int32_t, std::int32_t, const std::int32_t*, std::size_t) {
    pending("setBackdropImage");
}

jintArray getReportedActorIds(JNIEnv*, jclass) {
    pending("getReportedActorIds");
    return nullptr;
}

// Player steering, UI actions and view settings
void stopAutoRun(JNIEnv*, jclass) {
    pending("stopAutoRun");
}

void steerAutoRun(JNIEnv*, jclass, jfloat, jfloat) {
    pending("steerAutoRun");
}

void setPlayerHeightOffset(JNIEnv*, jclass, jfloat) {
    pending("setPlayerHeightOffset");
}

void queueWorldUiAction(JNIEnv*, jclass, jint code) {
    std::lock_guard<std::mutex> guard(worldMutex());
    render::pushUiAction(code);
}

void setGraphicsFlags(JNIEnv*, jclass, jint) {
    pending("setGraphicsFlags");
}

void setDetailDistances(JNIEnv*, jclass, jint, jint, jint) {
    pending("setDetailDistances");
}

jintArray getGraphicsState(JNIEnv*, jclass) {
    pending("getGraphicsState");
    return nullptr;
}

jfloatArray takeEffectSamples(JNIEnv*, jclass) {
    pending("takeEffectSamples");
    return nullptr;
}

void setViewDistance(JNIEnv*, jclass, jint, jfloat) {
    pending("setViewDistance");
}

jint getViewDistance(JNIEnv*, jclass) {
    pending("getViewDistance");
    return 0;
}

// World cards and NPC talk
jint takeNpcTalkRequest(JNIEnv*, jclass) {
    pending("takeNpcTalkRequest");
    return 0;
}

void setWorldCard(JNIEnv*, jclass, jint, jint, jfloatArray, jint, jint, jint, jintArray, jfloatArray) {
    pending("setWorldCard");
}

void removeWorldCard(JNIEnv*, jclass, jint) {
    pending("removeWorldCard");
}

jintArray takeCardAction(JNIEnv*, jclass, jboolean) {
    pending("takeCardAction");
    return nullptr;
}

jintArray takeSpecialCardAction(JNIEnv*, jclass) {
    pending("takeSpecialCardAction");
    return nullptr;
}

jfloatArray getVisibleCardStates(JNIEnv*, jclass) {
    pending("getVisibleCardStates");
    return nullptr;
}

// Icon atlas
jboolean setIconAtlas(JNIEnv*, jclass, jint, jint, jintArray, jintArray, jintArray) {
    pending("setIconAtlas");
    return 0;
}

}  // namespace qv::native
