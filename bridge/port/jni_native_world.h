#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/worldport/native_world_port.h"

struct PcAssetManagerObject;

namespace qv::shell {

// The PC's native world port: every operation calls its native directly, in
// the shape of the phone platform's native interface. The environment slots
// go through the calling thread's emulated environment (arrays and strings
// made for the call, a pending text raised as std::runtime_error, every object
// of the call deleted before it returns); the direct slots call a plain native
// with pointers and counts. No state and no lock of its own: the natives
// serialise on their own locks. One per shell, handed out by reference.
class JniNativeWorld final : public core::NativeWorldPort {
public:
    void setLineupCharacters(std::shared_ptr<const core::LineupCharacterTable> table) override;
    void setClanFlagPixels(std::shared_ptr<const core::ClanFlagTable> table) override;
    void setCapeTable(std::shared_ptr<const core::CapeTable> table) override;
    void requestRoute(std::int32_t target, std::int32_t zone, float x, float z, bool label) override;
    std::vector<float> getRouteState() override;
    bool copyRouteState(float* out) override;
    std::int64_t beginRouteLabel() override;
    bool setRouteLabelImage(std::int64_t generation, std::int32_t width, std::int32_t height,
                            const std::vector<std::int32_t>& argb) override;
    void showRouteLabel(std::int64_t generation, bool shown) override;
    void endRouteLabel(std::int64_t generation) override;
    std::vector<float> probeLineOfSight(const std::vector<float>& request) override;
    void setBackgroundTick(bool on) override;
    std::int64_t backgroundTickCount() override;
    std::int32_t getOwnCharacterPartCount() override;
    void setFaceTarget(std::int32_t actorId, std::int32_t stanceIndex) override;
    std::vector<float> readFacing() override;
    void beginCast(float seconds, bool flagA) override;
    void stopCast(bool flagB) override;
    void finishCast() override;
    void setCastBarImage(const std::vector<std::int32_t>& pixels) override;
    void worldUiLayout(const std::vector<float>& layout) override;
    void worldFxLayout(const std::vector<float>& layout) override;
    std::int32_t pollPortrait(std::int32_t width, std::int32_t height, std::int32_t knownRevision,
                              std::vector<std::int32_t>& pixels) override;
    std::int32_t pollSubjectPortrait(std::int32_t width, std::int32_t height, std::int32_t knownRevision,
                                     std::vector<std::int32_t>& pixels, std::int32_t subject,
                                     std::int32_t subjectKind) override;
    void setCapeWaveStrength(std::int32_t percent) override;
    void setWorldValueA(std::int32_t value) override;
    void setWorldValueB(std::int32_t value) override;
    void setPlayerAppearanceMode(std::int32_t mode) override;
    void setWorldMode(std::int32_t mode) override;
    void queueTrackedWorldEffect(std::int32_t tag, std::int32_t effectId, std::int32_t source, std::int32_t target,
                                 std::int32_t p3, std::int32_t p4, float duration, std::int32_t count, float o0,
                                 float o1, float o2) override;
    std::vector<std::int32_t> takeDroppedEffects() override;
    std::vector<float> traceSegments(const std::optional<std::vector<float>>& segments) override;
    void prepareGameData(const std::string& root, std::int32_t zone, std::int32_t stage) override;
    std::vector<std::int32_t> readGameDataStatus() override;
    void releaseGameData(bool force) override;
    void setPostProcessLevels(std::int32_t brightness, std::int32_t contrast, std::int32_t saturation,
                              std::int32_t diffusion) override;
    void setLightAndBloom(std::int32_t lightIntensity, std::int32_t bloom) override;
    void setSkyAndShadows(bool sunlight, bool sky, bool clouds, bool dayCycle, std::int32_t shadows, bool postBlur,
                          std::int32_t postBlurAmount) override;
    void setFrameRateAndTextures(std::int32_t fpsLimit, std::int32_t textureQuality) override;
    std::vector<std::int32_t> readFrameRateAndTextures() override;
    void setRenderScale(std::int32_t percent, bool animationLod) override;
    void setFarView(bool on) override;
    void setActorDetail(std::int32_t fullDetailPlayers, std::int32_t spriteDistance, std::int32_t spriteRefresh,
                        std::int32_t effectQualityDistance, std::int32_t animationDistance,
                        bool dynamicResolution) override;
    std::vector<std::int32_t> readRenderScale() override;
    void stopAutoRun() override;
    void steerAutoRun(float x, float z) override;
    std::vector<float> readStickState() override;
    void setMarkerImage(std::int32_t slot, std::int32_t width, std::int32_t height,
                        const std::vector<std::int32_t>& argb) override;
    void setJoystickImage(std::int32_t width, std::int32_t height, const std::vector<std::int32_t>& pixels) override;
    void queueTouchEvent(std::int32_t action, std::int32_t actionIndex, const std::vector<std::int32_t>& pointerIds,
                         const std::vector<float>& positions, double time) override;
    std::int32_t readLoadProgress() override;
    void setSkillEffectWarmup(const std::vector<std::int32_t>& skills) override;
    bool isSkillEffectWarmupApplied() override;
    void setDataRoot(const std::string& path) override;
    void setOwnLook(std::int32_t lookA, std::int32_t lookB, std::int32_t lookC, std::int32_t colour) override;
    void beginWorldSession(std::int32_t lookA, std::int32_t lookB, std::int32_t lookC, std::int32_t zoneId,
                           const std::string& name, float x, float z, float y) override;
    void resetWorldBridge() override;
    bool isZoneReady() override;
    void enterWorldAt(std::int32_t zoneId, float x, float z, float y, std::int32_t ownId) override;
    void changeZone(std::int32_t zoneId, float x, float z, float y, std::int32_t ownId) override;
    void moveWorldTo(std::int32_t zoneId, float x, float z, float y, std::int32_t ownId) override;
    void setPrefetchZone(std::int32_t zoneId) override;
    void setPlayerHeightOffset(float offset) override;
    void setPlayerState(float x, float z, float y, std::int32_t ownId, std::int32_t life, std::int32_t s0,
                        std::int32_t s1, std::int32_t s2, std::int32_t s3, std::int32_t s4) override;
    void setPlayerStateFollowing(float x, float z, float y, std::int32_t ownId, std::int32_t life, std::int32_t s0,
                                 std::int32_t s1, std::int32_t s2, std::int32_t s3, std::int32_t s4) override;
    std::vector<float> takeMovementUpdate() override;
    void reconcileOwnPosition(float x, float z, std::int32_t ownId) override;
    std::vector<float> readOwnState() override;
    void setGroundTargetClamp(bool on) override;
    void beginGroundTarget(std::int32_t requestId, std::int32_t kind, float x, float y, float z, float radius,
                           float range) override;
    std::vector<float> takeGroundTargetResults() override;
    void setGroundCursorImages(const std::vector<float>& parameters, const std::vector<std::int32_t>& imageA,
                               const std::vector<std::int32_t>& imageB) override;
    std::vector<float> readOwnActor() override;
    std::vector<float> projectToScreen(float x, float y, float z) override;
    void setActorValueMap(const std::vector<std::int32_t>& pairs) override;
    void setObjectIds(const std::vector<std::int32_t>& ids) override;
    void setObjectMode(std::int32_t mode) override;
    void setIdPairs(const std::vector<std::int32_t>& pairs) override;
    void setInputSuspended(bool suspended) override;
    std::int32_t isMoving() override;
    void setObjectFocus(float x, float z, float radius) override;
    void walkToPoint(float x, float z, std::int32_t steerRevision, float speed) override;
    void approachActor(std::int32_t actorId, float range, std::int32_t steerRevision, float speed) override;
    void approachActorOrPoint(std::int32_t actorId, float range, std::int32_t steerRevision, float speed, float x,
                              float z) override;
    void queueMotionMode1(std::int32_t actorId, const std::vector<std::int32_t>& motion,
                          std::int32_t soundToken) override;
    bool isOwnFlaggedMotionActive() override;
    void queueMotionMode3(std::int32_t actorId, const std::vector<std::int32_t>& motion,
                          std::int32_t soundToken) override;
    void queueMotionMode2(std::int32_t actorId, const std::vector<std::int32_t>& motion,
                          std::int32_t soundToken) override;
    void cancelOwnMotion() override;
    void queueMotion(std::int32_t actorId, const std::vector<std::int32_t>& motion) override;
    void queueMotionWithSound(std::int32_t actorId, const std::vector<std::int32_t>& motion,
                              std::int32_t soundToken) override;
    std::vector<float> takeSoundCues() override;
    void facePoint(float x, float z) override;
    void playEffectOnActor(std::int32_t effectId, std::int32_t actorId) override;
    void playEffectBetween(std::int32_t effectId, std::int32_t sourceId, std::int32_t targetId) override;
    void queueWorldEffect(std::int32_t effectId, std::int32_t source, std::int32_t target, std::int32_t p3,
                          std::int32_t p4, float duration, std::int32_t count, float o0, float o1, float o2) override;
    void setTouchRegions(const std::vector<float>& regions) override;
    void setShortcutSlots(std::int32_t page, const std::vector<std::int32_t>& values) override;
    std::vector<float> readShortcutDrag() override;
    std::int32_t getPressedHudControl() override;
    std::vector<std::int32_t> takeShortcutDrop() override;
    void queueWorldUiAction(std::int32_t code) override;
    void setSelectedTarget(std::int32_t targetId) override;
    void setWhiteCover(bool on) override;
    void setGraphicsFlags(std::int32_t flags) override;
    void setDetailDistances(std::int32_t nearDistance, std::int32_t middleDistance, std::int32_t farDistance) override;
    void setNameDistances(std::int32_t playerNameDistance, std::int32_t npcNameDistance) override;
    std::vector<std::int32_t> getGraphicsState() override;
    void setDrawLimits(std::int32_t actorLimitA, std::int32_t actorLimitB, std::int32_t effectLimit) override;
    std::vector<std::int32_t> readRenderCounters() override;
    void setActorGpuOptions(bool gpuSkinning, bool effectBatching) override;
    std::vector<float> readCameraState() override;
    std::vector<double> takeFrameTrace(bool record) override;
    void cameraInput(std::int32_t type, float amount) override;
    void setFixedAnimationRate(bool on) override;
    void setAreaRulesOff(bool off) override;
    std::vector<float> takeEffectSamples() override;
    void playGroundEffect(std::int32_t effectId, float x, float y, float z) override;
    void playBoundEffectAt(std::int32_t effectId, std::int32_t sourceId, std::int32_t targetId, float x, float y,
                           float z, bool withSound) override;
    void playEffectAt(std::int32_t effectId, std::int32_t sourceId, std::int32_t targetId, float x, float y, float z,
                      bool withSound) override;
    void playTimedGroundEffect(std::int32_t effectId, float x, float y, float z, float duration,
                               bool withSound) override;
    std::int64_t beginBackdrop() override;
    void endBackdrop(std::int64_t generation) override;
    void setBackdropImage(std::int64_t generation, std::int32_t width, std::int32_t height,
                          const std::vector<std::int32_t>& argb) override;
    void resetMoveHold() override;
    void endWorldSession() override;
    std::string readBridgeError() override;
    std::int64_t frameCount() override;
    std::vector<float> readActor(std::int32_t actorId) override;
    std::vector<std::int32_t> getReportedActorIds() override;
    void setNpcBoard(std::int32_t npcId, const std::vector<std::int32_t>& pixels) override;
    void setNpcBoardRegions(const std::vector<std::int32_t>& pixels, const std::vector<float>& regions) override;
    std::int32_t takeNpcTalkRequest() override;
    std::vector<float> readNpcBoardState() override;
    void setWorldCard(std::int32_t cardId, std::int32_t kind, const std::vector<float>& placement, std::int32_t width,
                      std::int32_t height, std::int32_t frames, const std::vector<std::int32_t>& argb,
                      const std::vector<float>& actions) override;
    void removeWorldCard(std::int32_t cardId) override;
    std::vector<std::int32_t> takeCardAction(bool negativeKeys) override;
    std::vector<std::int32_t> takeSpecialCardAction() override;
    std::vector<float> getVisibleCardStates() override;
    std::vector<float> readOwnMotionState() override;
    void setActorRecords(const std::vector<float>& records, std::int32_t revision) override;
    void setTimedMarks(const std::vector<double>& marks) override;
    std::vector<double> readTimedMarks() override;
    void setTripleMap(const std::vector<std::int32_t>& triples) override;
    void setPairMap(const std::vector<std::int32_t>& pairs) override;
    void setEquipment(const std::vector<std::int64_t>& equipment) override;
    void setWorldQuad(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) override;
    void setWorldPair(std::int32_t a, std::int32_t b) override;
    void setActorLooks(const std::vector<float>& values, const std::vector<std::int64_t>& equipment,
                       std::int32_t tag) override;
    void setActorLooksWithIds(const std::vector<float>& values, const std::vector<std::int64_t>& equipment,
                              std::int32_t tag, const std::vector<std::int32_t>& ids) override;
    std::vector<float> readLabelTriples() override;
    std::vector<float> readFrameListA() override;
    std::vector<float> readFrameListB() override;
    std::vector<float> readPlayerList() override;
    void showFloatingFrame(std::int32_t width, std::int32_t height, const std::vector<std::int32_t>& pixels,
                           const std::vector<std::int32_t>& regions, const std::vector<double>& extra,
                           double time) override;
    std::vector<float> readFloatingFrameState() override;
    void setLabelIconAtlas(std::int32_t width, std::int32_t height, const std::vector<std::int32_t>& pixels,
                           const std::vector<std::int32_t>& regions) override;
    bool setIconAtlas(std::int32_t width, std::int32_t height, const std::vector<std::int32_t>& pixels,
                      const std::vector<std::int32_t>& pairs, const std::vector<std::int32_t>& records) override;
    void setViewDistance(std::int32_t distance, float angle) override;
    std::int32_t getViewDistance() override;
};

// The asset manager object that game data preparation hands its native; the
// shell's start records it, the slot reads it from the login worker.
void recordAssetManager(std::shared_ptr<PcAssetManagerObject> manager);
std::shared_ptr<PcAssetManagerObject> assetManagerObject();

}  // namespace qv::shell
