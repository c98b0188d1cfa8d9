#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv::core {

// The three immutable tables the UI builds and hands to the engine whole; the
// UI and the engine's passes define their insides, the bridge only stores the
// pointers.
struct LineupCharacterTable;
struct ClanFlagTable;
struct CapeTable;

// Everything the portable UI, the world shell and the combat logic ask of the
// 3D world: values set in the engine, queued requests and state read back.
// The slots are in table order (the destructor is slot 0) and must stay so:
// the order is the platform contract.
//
// Vectors passed by const reference go in; a vector passed by plain reference
// goes in and comes back filled (as many elements as it holds). A result the
// engine does not have comes back as an empty vector. An operation whose
// native fails throws std::runtime_error with the native's text. Callable
// from the UI thread and the world-executor threads at the same time.
class NativeWorldPort {
public:
    virtual ~NativeWorldPort();

    virtual void setLineupCharacters(std::shared_ptr<const LineupCharacterTable> table) = 0;  // 1
    virtual void setClanFlagPixels(std::shared_ptr<const ClanFlagTable> table) = 0;
    virtual void setCapeTable(std::shared_ptr<const CapeTable> table) = 0;
    virtual void requestRoute(std::int32_t target, std::int32_t zone, float x, float z, bool label) = 0;
    virtual std::vector<float> getRouteState() = 0;  // 5
    virtual bool copyRouteState(float* out) = 0;
    virtual std::int64_t beginRouteLabel() = 0;
    virtual bool setRouteLabelImage(std::int64_t generation, std::int32_t width, std::int32_t height,
                                    const std::vector<std::int32_t>& argb) = 0;
    virtual void showRouteLabel(std::int64_t generation, bool shown) = 0;
    virtual void endRouteLabel(std::int64_t generation) = 0;  // 10
    virtual std::vector<float> probeLineOfSight(const std::vector<float>& request) = 0;
    virtual void setBackgroundTick(bool on) = 0;
    virtual std::int64_t backgroundTickCount() = 0;
    virtual std::int32_t getOwnCharacterPartCount() = 0;
    virtual void setFaceTarget(std::int32_t actorId, std::int32_t stanceIndex) = 0;  // 15
    virtual std::vector<float> readFacing() = 0;
    virtual void beginCast(float seconds, bool flagA) = 0;
    virtual void stopCast(bool flagB) = 0;
    virtual void finishCast() = 0;
    virtual void setCastBarImage(const std::vector<std::int32_t>& pixels) = 0;  // 20
    virtual void worldUiLayout(const std::vector<float>& layout) = 0;
    virtual void worldFxLayout(const std::vector<float>& layout) = 0;
    virtual std::int32_t pollPortrait(std::int32_t width, std::int32_t height, std::int32_t knownRevision,
                                      std::vector<std::int32_t>& pixels) = 0;
    virtual std::int32_t pollSubjectPortrait(std::int32_t width, std::int32_t height, std::int32_t knownRevision,
                                             std::vector<std::int32_t>& pixels, std::int32_t subject,
                                             std::int32_t subjectKind) = 0;
    virtual void setCapeWaveStrength(std::int32_t percent) = 0;  // 25
    virtual void setWorldValueA(std::int32_t value) = 0;
    virtual void setWorldValueB(std::int32_t value) = 0;
    virtual void setPlayerAppearanceMode(std::int32_t mode) = 0;
    virtual void setWorldMode(std::int32_t mode) = 0;
    virtual void queueTrackedWorldEffect(std::int32_t tag, std::int32_t effectId, std::int32_t source,
                                         std::int32_t target, std::int32_t p3, std::int32_t p4, float duration,
                                         std::int32_t count, float o0, float o1, float o2) = 0;  // 30
    virtual std::vector<std::int32_t> takeDroppedEffects() = 0;
    // With segments: replaces the pending traces (an empty result). Without:
    // the results of the last trace.
    virtual std::vector<float> traceSegments(const std::optional<std::vector<float>>& segments) = 0;
    virtual void prepareGameData(const std::string& root, std::int32_t zone, std::int32_t stage) = 0;
    virtual std::vector<std::int32_t> readGameDataStatus() = 0;
    virtual void releaseGameData(bool force) = 0;  // 35
    virtual void setPostProcessLevels(std::int32_t brightness, std::int32_t contrast, std::int32_t saturation,
                                      std::int32_t diffusion) = 0;
    virtual void setLightAndBloom(std::int32_t lightIntensity, std::int32_t bloom) = 0;
    virtual void setSkyAndShadows(bool sunlight, bool sky, bool clouds, bool dayCycle, std::int32_t shadows,
                                  bool postBlur, std::int32_t postBlurAmount) = 0;
    virtual void setFrameRateAndTextures(std::int32_t fpsLimit, std::int32_t textureQuality) = 0;
    virtual std::vector<std::int32_t> readFrameRateAndTextures() = 0;  // 40
    virtual void setRenderScale(std::int32_t percent, bool animationLod) = 0;
    virtual void setFarView(bool on) = 0;
    virtual void setActorDetail(std::int32_t fullDetailPlayers, std::int32_t spriteDistance,
                                std::int32_t spriteRefresh, std::int32_t effectQualityDistance,
                                std::int32_t animationDistance, bool dynamicResolution) = 0;
    virtual std::vector<std::int32_t> readRenderScale() = 0;
    virtual void stopAutoRun() = 0;  // 45
    virtual void steerAutoRun(float x, float z) = 0;
    virtual std::vector<float> readStickState() = 0;
    virtual void setMarkerImage(std::int32_t slot, std::int32_t width, std::int32_t height,
                                const std::vector<std::int32_t>& argb) = 0;
    virtual void setJoystickImage(std::int32_t width, std::int32_t height, const std::vector<std::int32_t>& pixels) = 0;
    virtual void queueTouchEvent(std::int32_t action, std::int32_t actionIndex,
                                 const std::vector<std::int32_t>& pointerIds, const std::vector<float>& positions,
                                 double time) = 0;  // 50
    virtual std::int32_t readLoadProgress() = 0;
    virtual void setSkillEffectWarmup(const std::vector<std::int32_t>& skills) = 0;
    virtual bool isSkillEffectWarmupApplied() = 0;
    virtual void setDataRoot(const std::string& path) = 0;
    virtual void setOwnLook(std::int32_t lookA, std::int32_t lookB, std::int32_t lookC, std::int32_t colour) = 0;  // 55
    virtual void beginWorldSession(std::int32_t lookA, std::int32_t lookB, std::int32_t lookC, std::int32_t zoneId,
                                   const std::string& name, float x, float z, float y) = 0;
    virtual void resetWorldBridge() = 0;
    virtual bool isZoneReady() = 0;
    virtual void enterWorldAt(std::int32_t zoneId, float x, float z, float y, std::int32_t ownId) = 0;
    virtual void changeZone(std::int32_t zoneId, float x, float z, float y, std::int32_t ownId) = 0;  // 60
    virtual void moveWorldTo(std::int32_t zoneId, float x, float z, float y, std::int32_t ownId) = 0;
    virtual void setPrefetchZone(std::int32_t zoneId) = 0;
    virtual void setPlayerHeightOffset(float offset) = 0;
    virtual void setPlayerState(float x, float z, float y, std::int32_t ownId, std::int32_t life, std::int32_t s0,
                                std::int32_t s1, std::int32_t s2, std::int32_t s3, std::int32_t s4) = 0;
    virtual void setPlayerStateFollowing(float x, float z, float y, std::int32_t ownId, std::int32_t life,
                                         std::int32_t s0, std::int32_t s1, std::int32_t s2, std::int32_t s3,
                                         std::int32_t s4) = 0;  // 65
    virtual std::vector<float> takeMovementUpdate() = 0;
    virtual void reconcileOwnPosition(float x, float z, std::int32_t ownId) = 0;
    virtual std::vector<float> readOwnState() = 0;
    virtual void setGroundTargetClamp(bool on) = 0;
    virtual void beginGroundTarget(std::int32_t requestId, std::int32_t kind, float x, float y, float z,
                                   float radius, float range) = 0;  // 70
    virtual std::vector<float> takeGroundTargetResults() = 0;
    virtual void setGroundCursorImages(const std::vector<float>& parameters, const std::vector<std::int32_t>& imageA,
                                       const std::vector<std::int32_t>& imageB) = 0;
    virtual std::vector<float> readOwnActor() = 0;
    virtual std::vector<float> projectToScreen(float x, float y, float z) = 0;
    virtual void setActorValueMap(const std::vector<std::int32_t>& pairs) = 0;  // 75
    virtual void setObjectIds(const std::vector<std::int32_t>& ids) = 0;
    virtual void setObjectMode(std::int32_t mode) = 0;
    virtual void setIdPairs(const std::vector<std::int32_t>& pairs) = 0;
    virtual void setInputSuspended(bool suspended) = 0;
    virtual std::int32_t isMoving() = 0;  // 80
    virtual void setObjectFocus(float x, float z, float radius) = 0;
    virtual void walkToPoint(float x, float z, std::int32_t steerRevision, float speed) = 0;
    virtual void approachActor(std::int32_t actorId, float range, std::int32_t steerRevision, float speed) = 0;
    virtual void approachActorOrPoint(std::int32_t actorId, float range, std::int32_t steerRevision, float speed,
                                      float x, float z) = 0;
    virtual void queueMotionMode1(std::int32_t actorId, const std::vector<std::int32_t>& motion,
                                  std::int32_t soundToken) = 0;  // 85
    virtual bool isOwnFlaggedMotionActive() = 0;
    virtual void queueMotionMode3(std::int32_t actorId, const std::vector<std::int32_t>& motion,
                                  std::int32_t soundToken) = 0;
    virtual void queueMotionMode2(std::int32_t actorId, const std::vector<std::int32_t>& motion,
                                  std::int32_t soundToken) = 0;
    virtual void cancelOwnMotion() = 0;
    virtual void queueMotion(std::int32_t actorId, const std::vector<std::int32_t>& motion) = 0;  // 90
    virtual void queueMotionWithSound(std::int32_t actorId, const std::vector<std::int32_t>& motion,
                                      std::int32_t soundToken) = 0;
    virtual std::vector<float> takeSoundCues() = 0;
    virtual void facePoint(float x, float z) = 0;
    virtual void playEffectOnActor(std::int32_t effectId, std::int32_t actorId) = 0;
    virtual void playEffectBetween(std::int32_t effectId, std::int32_t sourceId, std::int32_t targetId) = 0;  // 95
    virtual void queueWorldEffect(std::int32_t effectId, std::int32_t source, std::int32_t target, std::int32_t p3,
                                  std::int32_t p4, float duration, std::int32_t count, float o0, float o1,
                                  float o2) = 0;
    virtual void setTouchRegions(const std::vector<float>& regions) = 0;
    virtual void setShortcutSlots(std::int32_t page, const std::vector<std::int32_t>& values) = 0;
    virtual std::vector<float> readShortcutDrag() = 0;
    virtual std::int32_t getPressedHudControl() = 0;  // 100
    virtual std::vector<std::int32_t> takeShortcutDrop() = 0;
    virtual void queueWorldUiAction(std::int32_t code) = 0;
    virtual void setSelectedTarget(std::int32_t targetId) = 0;
    virtual void setWhiteCover(bool on) = 0;
    virtual void setGraphicsFlags(std::int32_t flags) = 0;  // 105
    virtual void setDetailDistances(std::int32_t nearDistance, std::int32_t middleDistance,
                                    std::int32_t farDistance) = 0;
    virtual void setNameDistances(std::int32_t playerNameDistance, std::int32_t npcNameDistance) = 0;
    virtual std::vector<std::int32_t> getGraphicsState() = 0;
    virtual void setDrawLimits(std::int32_t actorLimitA, std::int32_t actorLimitB, std::int32_t effectLimit) = 0;
    virtual std::vector<std::int32_t> readRenderCounters() = 0;  // 110
    virtual void setActorGpuOptions(bool gpuSkinning, bool effectBatching) = 0;
    virtual std::vector<float> readCameraState() = 0;
    virtual std::vector<double> takeFrameTrace(bool record) = 0;
    virtual void cameraInput(std::int32_t type, float amount) = 0;
    virtual void setFixedAnimationRate(bool on) = 0;  // 115
    virtual void setAreaRulesOff(bool off) = 0;
    virtual std::vector<float> takeEffectSamples() = 0;
    virtual void playGroundEffect(std::int32_t effectId, float x, float y, float z) = 0;
    virtual void playBoundEffectAt(std::int32_t effectId, std::int32_t sourceId, std::int32_t targetId, float x,
                                   float y, float z, bool withSound) = 0;
    virtual void playEffectAt(std::int32_t effectId, std::int32_t sourceId, std::int32_t targetId, float x, float y,
                              float z, bool withSound) = 0;  // 120
    virtual void playTimedGroundEffect(std::int32_t effectId, float x, float y, float z, float duration,
                                       bool withSound) = 0;
    virtual std::int64_t beginBackdrop() = 0;
    virtual void endBackdrop(std::int64_t generation) = 0;
    virtual void setBackdropImage(std::int64_t generation, std::int32_t width, std::int32_t height,
                                  const std::vector<std::int32_t>& argb) = 0;
    virtual void resetMoveHold() = 0;  // 125
    virtual void endWorldSession() = 0;
    virtual std::string readBridgeError() = 0;
    virtual std::int64_t frameCount() = 0;
    virtual std::vector<float> readActor(std::int32_t actorId) = 0;
    virtual std::vector<std::int32_t> getReportedActorIds() = 0;  // 130
    virtual void setNpcBoard(std::int32_t npcId, const std::vector<std::int32_t>& pixels) = 0;
    virtual void setNpcBoardRegions(const std::vector<std::int32_t>& pixels, const std::vector<float>& regions) = 0;
    virtual std::int32_t takeNpcTalkRequest() = 0;
    virtual std::vector<float> readNpcBoardState() = 0;
    virtual void setWorldCard(std::int32_t cardId, std::int32_t kind, const std::vector<float>& placement,
                              std::int32_t width, std::int32_t height, std::int32_t frames,
                              const std::vector<std::int32_t>& argb, const std::vector<float>& actions) = 0;  // 135
    virtual void removeWorldCard(std::int32_t cardId) = 0;
    virtual std::vector<std::int32_t> takeCardAction(bool negativeKeys) = 0;
    virtual std::vector<std::int32_t> takeSpecialCardAction() = 0;
    virtual std::vector<float> getVisibleCardStates() = 0;
    virtual std::vector<float> readOwnMotionState() = 0;  // 140
    virtual void setActorRecords(const std::vector<float>& records, std::int32_t revision) = 0;
    virtual void setTimedMarks(const std::vector<double>& marks) = 0;
    virtual std::vector<double> readTimedMarks() = 0;
    virtual void setTripleMap(const std::vector<std::int32_t>& triples) = 0;
    virtual void setPairMap(const std::vector<std::int32_t>& pairs) = 0;  // 145
    virtual void setEquipment(const std::vector<std::int64_t>& equipment) = 0;
    virtual void setWorldQuad(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) = 0;
    virtual void setWorldPair(std::int32_t a, std::int32_t b) = 0;
    virtual void setActorLooks(const std::vector<float>& values, const std::vector<std::int64_t>& equipment,
                               std::int32_t tag) = 0;
    virtual void setActorLooksWithIds(const std::vector<float>& values, const std::vector<std::int64_t>& equipment,
                                      std::int32_t tag, const std::vector<std::int32_t>& ids) = 0;  // 150
    virtual std::vector<float> readLabelTriples() = 0;
    virtual std::vector<float> readFrameListA() = 0;
    virtual std::vector<float> readFrameListB() = 0;
    virtual std::vector<float> readPlayerList() = 0;
    virtual void showFloatingFrame(std::int32_t width, std::int32_t height, const std::vector<std::int32_t>& pixels,
                                   const std::vector<std::int32_t>& regions, const std::vector<double>& extra,
                                   double time) = 0;  // 155
    virtual std::vector<float> readFloatingFrameState() = 0;
    virtual void setLabelIconAtlas(std::int32_t width, std::int32_t height, const std::vector<std::int32_t>& pixels,
                                   const std::vector<std::int32_t>& regions) = 0;
    virtual bool setIconAtlas(std::int32_t width, std::int32_t height, const std::vector<std::int32_t>& pixels,
                              const std::vector<std::int32_t>& pairs, const std::vector<std::int32_t>& records) = 0;
    virtual void setViewDistance(std::int32_t distance, float angle) = 0;
    virtual std::int32_t getViewDistance() = 0;  // 160
};

}  // namespace qv::core
