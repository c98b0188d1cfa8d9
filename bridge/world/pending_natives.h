#pragma once

#include <cstddef>
#include <cstdint>

#include "bridge/jni/jni_env.h"

// Natives of the world bridge whose families are not built yet. Each has its
// final signature; until its family lands it reports itself once per process
// as a skipped call ("NativeWorld." + its name) and answers the zero result:
// no array, 0, false, nothing.
namespace qv::native {

// Effect requests and sound cues
jfloatArray takeSoundCues(JNIEnv* env, jclass cls);
void playEffectOnActor(JNIEnv* env, jclass cls, jint effectId, jint actorId);
void playEffectBetween(JNIEnv* env, jclass cls, jint effectId, jint sourceId, jint targetId);
void setDrawLimits(JNIEnv* env, jclass cls, jint actorLimitA, jint actorLimitB, jint effectLimit);
void playGroundEffect(JNIEnv* env, jclass cls, jint effectId, jfloat x, jfloat y, jfloat z);
void playBoundEffectAt(JNIEnv* env, jclass cls, jint effectId, jint sourceId, jint targetId, jfloat x, jfloat y,
                       jfloat z, jboolean withSound);
void playEffectAt(JNIEnv* env, jclass cls, jint effectId, jint sourceId, jint targetId, jfloat x, jfloat y, jfloat z,
                  jboolean withSound);
void playTimedGroundEffect(JNIEnv* env, jclass cls, jint effectId, jfloat x, jfloat y, jfloat z, jfloat duration,
                           jboolean withSound);

// Motion commands
void queueMotionMode1(JNIEnv* env, jclass cls, jint actorId, jintArray motion, jint soundToken);
void queueMotionMode2(JNIEnv* env, jclass cls, jint actorId, jintArray motion, jint soundToken);
void cancelOwnMotion(JNIEnv* env, jclass cls);
void queueMotion(JNIEnv* env, jclass cls, jint actorId, jintArray motion);
void queueMotionWithSound(JNIEnv* env, jclass cls, jint actorId, jintArray motion, jint soundToken);

// Player movement, facing and casting
void setFaceTarget(JNIEnv* env, jclass cls, jint actorId, jint stanceIndex);
jfloatArray readFacing(JNIEnv* env, jclass cls);
void beginCast(JNIEnv* env, jclass cls, jfloat seconds, jboolean flagA);
void stopCast(JNIEnv* env, jclass cls, jboolean flagB);
void finishCast(JNIEnv* env, jclass cls);
jfloatArray readStickState(JNIEnv* env, jclass cls);
jfloatArray takeMovementUpdate(JNIEnv* env, jclass cls);
jfloatArray readOwnState(JNIEnv* env, jclass cls);
void setInputSuspended(JNIEnv* env, jclass cls, jboolean suspended);
jint isMoving(JNIEnv* env, jclass cls);
void walkToPoint(JNIEnv* env, jclass cls, jfloat x, jfloat z, jint steerRevision, jfloat speed);
void approachActor(JNIEnv* env, jclass cls, jint actorId, jfloat range, jint steerRevision, jfloat speed);
void approachActorOrPoint(JNIEnv* env, jclass cls, jint actorId, jfloat range, jint steerRevision, jfloat speed,
                          jfloat x, jfloat z);
void facePoint(JNIEnv* env, jclass cls, jfloat x, jfloat z);
void setFixedAnimationRate(JNIEnv* env, jclass cls, jboolean on);
void setAreaRulesOff(JNIEnv* env, jclass cls, jboolean off);
void resetMoveHold(JNIEnv* env, jclass cls);

// Camera input and camera state
void setFarView(JNIEnv* env, jclass cls, jboolean on);
jfloatArray readCameraState(JNIEnv* env, jclass cls);
void cameraInput(JNIEnv* env, jclass cls, jint type, jfloat amount);

// Touch input, ground targeting, shortcut drags and line-of-sight probes
jfloatArray probeLineOfSight(JNIEnv* env, jclass cls, jfloatArray request);
void queueTouchEvent(JNIEnv* env, jclass cls, jint action, jint actionIndex, jintArray pointerIds,
                     jfloatArray positions, jdouble time);
void setGroundTargetClamp(JNIEnv* env, jclass cls, jboolean on);
void beginGroundTarget(JNIEnv* env, jclass cls, jint requestId, jint kind, jfloat x, jfloat y, jfloat z, jfloat radius,
                       jfloat range);
jfloatArray takeGroundTargetResults(JNIEnv* env, jclass cls);
void setTouchRegions(JNIEnv* env, jclass cls, jfloatArray regions);
void setShortcutSlots(JNIEnv* env, jclass cls, jint page, jintArray values);
jfloatArray readShortcutDrag(JNIEnv* env, jclass cls);
jintArray takeShortcutDrop(JNIEnv* env, jclass cls);

// Render settings
void setCapeWaveStrength(JNIEnv* env, jclass cls, jint percent);
void setPostProcessLevels(JNIEnv* env, jclass cls, jint brightness, jint contrast, jint saturation, jint diffusion);
void setLightAndBloom(JNIEnv* env, jclass cls, jint lightIntensity, jint bloom);
void setSkyAndShadows(JNIEnv* env, jclass cls, jboolean sunlight, jboolean sky, jboolean clouds, jboolean dayCycle,
                      jint shadows, jboolean postBlur, jint postBlurAmount);
void setFrameRateAndTextures(JNIEnv* env, jclass cls, jint fpsLimit, jint textureQuality);
jintArray readFrameRateAndTextures(JNIEnv* env, jclass cls);
void setRenderScale(JNIEnv* env, jclass cls, jint percent, jboolean animationLod);
void setActorDetail(JNIEnv* env, jclass cls, jint fullDetailPlayers, jint spriteDistance, jint spriteRefresh,
                    jint effectQualityDistance, jint animationDistance, jboolean dynamicResolution);
jintArray readRenderScale(JNIEnv* env, jclass cls);
void setWhiteCover(JNIEnv* env, jclass cls, jboolean on);
void setNameDistances(JNIEnv* env, jclass cls, jint playerNameDistance, jint npcNameDistance);
void setActorGpuOptions(JNIEnv* env, jclass cls, jboolean gpuSkinning, jboolean effectBatching);

// Pictures for the engine and portrait requests
void setCastBarImage(JNIEnv* env, jclass cls, jintArray pixels);
jint pollPortrait(JNIEnv* env, jclass cls, jint width, jint height, jint knownRevision, jintArray pixels);
jint pollSubjectPortrait(JNIEnv* env, jclass cls, jint width, jint height, jint knownRevision, jintArray pixels,
                         jint subject, jint subjectKind);
void setJoystickImage(JNIEnv* env, jclass cls, jint width, jint height, jintArray pixels);
void setGroundCursorImages(JNIEnv* env, jclass cls, jfloatArray parameters, jintArray imageA, jintArray imageB);
jlong beginBackdrop(JNIEnv* env, jclass cls);
void endBackdrop(JNIEnv* env, jclass cls, jlong generation);
void setNpcBoard(JNIEnv* env, jclass cls, jint npcId, jintArray pixels);
void setNpcBoardRegions(JNIEnv* env, jclass cls, jintArray pixels, jfloatArray regions);
jfloatArray readNpcBoardState(JNIEnv* env, jclass cls);
void showFloatingFrame(JNIEnv* env, jclass cls, jint width, jint height, jintArray pixels, jintArray regions,
                       jdoubleArray extra, jdouble time);
jfloatArray readFloatingFrameState(JNIEnv* env, jclass cls);
void setLabelIconAtlas(JNIEnv* env, jclass cls, jint width, jint height, jintArray pixels, jintArray regions);

// World session inputs
void setWorldValueA(JNIEnv* env, jclass cls, jint value);
void setWorldValueB(JNIEnv* env, jclass cls, jint value);
void setWorldMode(JNIEnv* env, jclass cls, jint mode);
void setOwnLook(JNIEnv* env, jclass cls, jint lookA, jint lookB, jint lookC, jint colour);
void beginWorldSession(JNIEnv* env, jclass cls, jint lookA, jint lookB, jint lookC, jint zoneId, jstring name,
                       jfloat x, jfloat z, jfloat y);
void reconcileOwnPosition(JNIEnv* env, jclass cls, jfloat x, jfloat z, jint ownId);
void setObjectIds(JNIEnv* env, jclass cls, jintArray ids);
void setObjectMode(JNIEnv* env, jclass cls, jint mode);
void setIdPairs(JNIEnv* env, jclass cls, jintArray pairs);
void setObjectFocus(JNIEnv* env, jclass cls, jfloat x, jfloat z, jfloat radius);
void endWorldSession(JNIEnv* env, jclass cls);
void setActorRecords(JNIEnv* env, jclass cls, jfloatArray records, jint revision);
void setTimedMarks(JNIEnv* env, jclass cls, jdoubleArray marks);
void setTripleMap(JNIEnv* env, jclass cls, jintArray triples);
void setPairMap(JNIEnv* env, jclass cls, jintArray pairs);
void setEquipment(JNIEnv* env, jclass cls, jlongArray equipment);
void setWorldQuad(JNIEnv* env, jclass cls, jint a, jint b, jint c, jint d);
void setWorldPair(JNIEnv* env, jclass cls, jint a, jint b);

// Engine status, published lists and game-data control
void setBackgroundTick(JNIEnv* env, jclass cls, jboolean on);
jlong backgroundTickCount(JNIEnv* env, jclass cls);
jintArray readGameDataStatus(JNIEnv* env, jclass cls);
void releaseGameData(JNIEnv* env, jclass cls, jboolean force);
jint readLoadProgress(JNIEnv* env, jclass cls);
void setDataRoot(JNIEnv* env, jclass cls, jstring path);
jfloatArray readOwnActor(JNIEnv* env, jclass cls);
jintArray readRenderCounters(JNIEnv* env, jclass cls);
jdoubleArray takeFrameTrace(JNIEnv* env, jclass cls, jboolean record);
jstring readBridgeError(JNIEnv* env, jclass cls);
jlong frameCount(JNIEnv* env, jclass cls);
jfloatArray readActor(JNIEnv* env, jclass cls, jint actorId);
jfloatArray readOwnMotionState(JNIEnv* env, jclass cls);
jdoubleArray readTimedMarks(JNIEnv* env, jclass cls);
jfloatArray readLabelTriples(JNIEnv* env, jclass cls);
jfloatArray readFrameListA(JNIEnv* env, jclass cls);
jfloatArray readFrameListB(JNIEnv* env, jclass cls);
jfloatArray readPlayerList(JNIEnv* env, jclass cls);

// Game data preparation
void prepareGameData(JNIEnv* env, jclass cls, jobject assetManager, jstring root, jint zone, jint stage);

// Routes, effects and world queries
void requestRoute(JNIEnv* env, jclass cls, jint target, jint zone, jfloat x, jfloat z, jboolean label);
jfloatArray getRouteState(JNIEnv* env, jclass cls);
bool copyRouteState(float* out);
std::int64_t beginRouteLabel();
bool setRouteLabelImage(std::int64_t generation, std::int32_t width, std::int32_t height, const std::int32_t* argb,
                        std::size_t argbCount);
void showRouteLabel(std::int64_t generation, bool shown);
void endRouteLabel(std::int64_t generation);
jint getOwnCharacterPartCount(JNIEnv* env, jclass cls);
void queueTrackedWorldEffect(JNIEnv* env, jclass cls, jint tag, jint effectId, jint source, jint target, jint p3,
                             jint p4, jfloat duration, jint count, jfloat o0, jfloat o1, jfloat o2);
jintArray takeDroppedEffects(JNIEnv* env, jclass cls);
jfloatArray traceSegments(JNIEnv* env, jclass cls, jfloatArray segments);
void setMarkerImage(JNIEnv* env, jclass cls, jint slot, jint width, jint height, jintArray argb);
void setSkillEffectWarmup(JNIEnv* env, jclass cls, jintArray skills);
jboolean isSkillEffectWarmupApplied(JNIEnv* env, jclass cls);
jfloatArray projectToScreen(JNIEnv* env, jclass cls, jfloat x, jfloat y, jfloat z);
void setActorValueMap(JNIEnv* env, jclass cls, jintArray pairs);
jboolean isOwnFlaggedMotionActive(JNIEnv* env, jclass cls);
void queueMotionMode3(JNIEnv* env, jclass cls, jint actorId, jintArray motion, jint soundToken);
void queueWorldEffect(JNIEnv* env, jclass cls, jint effectId, jint source, jint target, jint p3, jint p4,
                      jfloat duration, jint count, jfloat o0, jfloat o1, jfloat o2);
jint getPressedHudControl(JNIEnv* env, jclass cls);
void setSelectedTarget(JNIEnv* env, jclass cls, jint targetId);
void setBackdropImage(std::int64_t generation, std::int32_t width, std::int32_t height, const std::int32_t* argb,
                      std::size_t argbCount);
jintArray getReportedActorIds(JNIEnv* env, jclass cls);

// Player steering, UI actions and view settings
void stopAutoRun(JNIEnv* env, jclass cls);
void steerAutoRun(JNIEnv* env, jclass cls, jfloat x, jfloat z);
void setPlayerHeightOffset(JNIEnv* env, jclass cls, jfloat offset);
void queueWorldUiAction(JNIEnv* env, jclass cls, jint code);
void setGraphicsFlags(JNIEnv* env, jclass cls, jint flags);
void setDetailDistances(JNIEnv* env, jclass cls, jint nearDistance, jint middleDistance, jint farDistance);
jintArray getGraphicsState(JNIEnv* env, jclass cls);
jfloatArray takeEffectSamples(JNIEnv* env, jclass cls);
void setViewDistance(JNIEnv* env, jclass cls, jint distance, jfloat angle);
jint getViewDistance(JNIEnv* env, jclass cls);

// World cards and NPC talk
jint takeNpcTalkRequest(JNIEnv* env, jclass cls);
void setWorldCard(JNIEnv* env, jclass cls, jint cardId, jint kind, jfloatArray placement, jint width, jint height,
                  jint frames, jintArray argb, jfloatArray actions);
void removeWorldCard(JNIEnv* env, jclass cls, jint cardId);
jintArray takeCardAction(JNIEnv* env, jclass cls, jboolean negativeKeys);
jintArray takeSpecialCardAction(JNIEnv* env, jclass cls);
jfloatArray getVisibleCardStates(JNIEnv* env, jclass cls);

// Icon atlas
jboolean setIconAtlas(JNIEnv* env, jclass cls, jint width, jint height, jintArray pixels, jintArray pairs,
                      jintArray records);

}  // namespace qv::native
