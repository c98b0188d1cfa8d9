#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "render/records/camera_settings.h"
#include "render/records/character.h"
#include "render/records/job_slot.h"
#include "render/records/combat_fx.h"
#include "render/records/live_player.h"
#include "render/records/path_grid.h"
#include "render/records/player_records.h"
#include "render/records/preview_requests.h"
#include "render/records/previews.h"
#include "render/records/renderers.h"
#include "render/records/resident_zones.h"
#include "render/records/zone_records.h"
#include "render/scene/engine_input.h"

namespace qv::core {
class AssetSource;
}

namespace qv::render {

class Engine;

// Whether a walk may step down between two points in spite of the drop rule.
using DropException = bool (*)(const float* from, const float* to, bool strict);
// The built-in exception: the deck of the bridge region may step down to the ground.
bool bridgeDescentAllowed(const float* from, const float* to, bool strict);

// The part of the native world's application record that the engine keeps a
// pointer to (the phone platform's app glue). The native world fills it at
// create; the engine reads its window and marks the record failed through it.
struct NativeAppGlue {
    Engine* engine = nullptr;
    void (*onAppCommand)(NativeAppGlue* app, std::int32_t command) = nullptr;
    void* inputHandler = nullptr;
    void* app = nullptr;  // the native world's own record
    std::uint8_t* bytes[2] = {};
    void* window = nullptr;
    std::atomic<bool>* failed = nullptr;
    const qv::core::AssetSource* assets = nullptr;
};

// The engine's on-screen environment (rivers, ponds, billboards, emitters) on
// the GPU, uploaded step by step.
struct Scene {
    GlName programs[2];
    GlName vertexArray;
    GlName buffers[2];
    GlNames textures;
    VertexArrayPool pool;
    std::int32_t id = -1;
    std::array<std::int32_t, 8> uniforms{-1, -1, -1, -1, -1, -1, -1, -1};
    std::uint32_t mode = 0;
    std::uint32_t step = 0;
    std::uint32_t steps = 0;  // textures, batches and the final step
    const ::m3::ZoneEnvironment* source = nullptr;

    // Prepares the upload of an environment: one step per texture, one per
    // water batch and a final one.
    void beginEnvironmentUpload(const ::m3::ZoneEnvironment& environment, std::uint32_t uploadMode);
    // Performs the next step; true once the upload is complete.
    bool uploadEnvironmentStep();
    void releaseGpu();
};

// Where a zone comes from.
struct ZoneIdentity {
    std::int32_t zone = 0;
    std::int32_t generation = 0;
    std::uint32_t flags = 0;
    std::string map;
    std::shared_ptr<const void> source;
};

// The finished CPU data of one zone, handed from the zone worker to the
// frame under a constant shared reference. Moving it moves everything.
struct ZoneSnapshot {
    ZoneScene scene;
    LivePlayerEntry ownPlayer;
    ZoneIdentity identity;
    std::string zoneName;
    FxPlacementList eventPlacements;
    std::map<std::int32_t, std::int32_t> variants;
    SceneUploadGeometry geometry;
};

// The 3D side of the client: the own player's model, the renderers and
// previews, the current zone, the scene GPU container, the effects, the
// camera, the frame's GL objects, the job slots of background work and the
// zone worker thread. One per native world, always on the heap, never copied
// or moved.
class Engine {
public:
    using Reader = std::function<std::vector<std::uint8_t>(const std::string&)>;

    // A running equipment change of the own player, shared between the frame
    // and its task; the task writes body, cosmetics and error, then done.
    struct EquipJob {
        std::int32_t clanAddon[2] = {};
        std::array<std::uint32_t, 54> items{};
        std::array<std::uint32_t, 54> frameItems{};
        std::int32_t lookId = 0;  // >= 0 race body, -65536 commander, other < 0: -(NPC model)
        std::int32_t face = 0;
        std::int32_t hair = 0;
        float frameValues[3] = {};
        std::shared_ptr<::m3::Character> body;
        std::unique_ptr<Cosmetics::Instance> cosmetics;
        std::string error;
        std::atomic<bool> done{false};
        std::vector<std::uint32_t> textures;
        std::vector<std::uint32_t> uploads;
        std::vector<std::uint32_t> cosmeticTextures;
    };

    using ZoneIdentity = render::ZoneIdentity;
    using ZoneSnapshot = render::ZoneSnapshot;

    // The zone worker's job: only ever shared between the frame and the worker.
    struct ZoneLoadJob {
        ZoneLoadJob() = default;
        ZoneLoadJob(const ZoneLoadJob&) = delete;
        ZoneLoadJob& operator=(const ZoneLoadJob&) = delete;

        std::atomic<std::uint8_t> cancel{0};
        std::atomic<std::uint8_t> started{0};
        std::atomic<std::uint8_t> done{0};
        std::int32_t zone = 0;
        std::int32_t generation = 0;
        std::shared_ptr<const void> request;
        std::shared_ptr<const void> previous;
        ZoneScene scene;
        LivePlayerEntry ownPlayer;
        ZoneIdentity identity;
        std::string zoneName;
        std::unique_ptr<TerrainData> laterTerrain;
        std::shared_ptr<SceneUploadGeometry> geometry[3];
        std::shared_ptr<const ZoneSnapshot> snapshot;
        std::map<std::int32_t, std::int32_t> stages;
        std::string error;
        std::vector<std::int32_t> warnings;
        std::vector<std::string> resourceGaps;  // missing resources the zone's filter let pass
        std::vector<std::int32_t> timings;
        std::shared_ptr<const void> result;
        float sunHour = 13.0f;

        // Moves the finished content into a snapshot (the job keeps its empty
        // husk); the frame takes it after the worker is joined or done.
        ZoneSnapshot takeSnapshot();
    };

    explicit Engine(NativeAppGlue* app);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Surface start: adopts the current EGL display, surface and context,
    // builds the engine's programs, layouts and textures, uploads the player's
    // textures and the sky, arms the first zone load or the initial scene
    // upload, and logs "SURFACE_READY". Does nothing while the record has no
    // window or a surface is live; throws on failure. GL thread only.
    void init();
    // Surface stop: stops the zone worker, then releases every GL object in
    // the fixed order (only while a display and context are recorded), and
    // logs "SURFACE_STOP". Never throws.
    void stopSurface();
    // The body of the load thread.
    void load();
    // Marks the job started and runs its stages on the zone worker thread; a
    // previous worker must have been joined.
    void startZoneWorker(std::shared_ptr<ZoneLoadJob> job, std::function<void(ZoneLoadJob&)> stages = {});
    // One frame while the frame passes are not built: a cleared frame.
    void drawBlankFrame();
    void backgroundTick(float seconds);
    void rememberNpcPositions();
    void saveCameraSettings();
    void updateMoveHold(std::int32_t key, std::int32_t pointer, std::int32_t keep);
    // Skill-effect texture warm-up of the first effect set (surface start).
    void warmSkillEffects();
    // Draws the six vertices of the overlay buffer with the basic program:
    // mvp = viewProjection x model, the tint with its alpha scaled, unlit,
    // the texture on unit 0 (render/frame). GL thread only.
    void drawTexturedQuad(std::uint32_t texture, const Matrix4& model, const Matrix4& viewProjection,
                          const std::array<float, 4>& tint, float alpha);

    // Members in the order they are built (and destroyed in reverse); the
    // groups follow the parts of the engine that read and write them.

    // Platform link.
    std::uint32_t platformWord = 0;
    // The view flags the native bridge stores (its argument AND 3); bit 1
    // turns the name labels' picking off.
    std::uint32_t displayMode = 0;
    NativeAppGlue* app = nullptr;
    // Own player model, portraits and previews.
    ::m3::Character character;
    PortraitGpu portraits[2];
    CustomizationPreviewGpu customization;
    MonsterPreviewGpu monsterPreviews[2];
    InspectionPreviewGpu inspection;
    // What the UI asks the preview renderers for, and their finished pictures.
    PreviewRenderers previews;
    // Readers of game data, assigned by the load.
    Reader assetLoader;
    Reader baseLoader;
    NpcRenderer npcs;
    // Model pass state.
    struct ModelPass {
        std::int32_t id = -1;
        std::uint32_t value = 0;
    } modelPass;
    GlName modelPassTexture;
    ModelProgram modelProgram;
    PlayerRenderer players;
    WorldObjects objectSets[3];
    WorldObjects merchantObjects;
    // Name labels.
    std::map<std::int32_t, std::int32_t> labels;
    std::uint8_t labelFlags[2] = {};
    LabelPages labelPages[2];
    GlName nameLabelTexture;
    NameAtlasGpu nameAtlas;
    // Actor textures.
    GlName actorTexture;
    SharedBytes actorTexturePayload;
    std::map<std::int32_t, GlName> actorGpu;
    std::vector<std::uint32_t> actorTextureNames;
    EffectRendererGpu effectRenderer;
    BloomTargets bloom;
    Cosmetics::Instance cosmetics;
    // Own cape.
    PreparedCape::Result cape;
    JobSlot<PreparedCape::Job, std::shared_ptr<PreparedCape::Job>> capeJob;
    std::function<void()> capeCallback;
    GlName capeTexture;
    std::int32_t capeKey[2] = {-2, -1};
    // Current zone.
    TerrainData terrain;
    WorldObjects worldObjects;
    SpatialGrid collision;
    const void* zoneRecord = nullptr;
    std::uint32_t zoneWords[2] = {};
    DropException dropException = &bridgeDescentAllowed;
    std::uint32_t zoneWord = 0;
    SceneGpu sceneGpu;
    SkyGpu sky;
    ::m3::ZoneEnvironment environment;
    Scene scene;
    double createdAt = 0.0;
    // Player position and view.
    float viewState[8] = {};
    std::uint8_t viewMode = 1;
    float position[3] = {256.0f, 0.0f, 256.0f};  // x, height y, z
    LivePlayer ownPlayer;
    // World-entry state.
    std::uint8_t worldEntry = 0;
    std::uint8_t secondEntryFlag = 0;
    float secondEntryFactor = 4.5f;
    Appearance appearance{};
    std::uint32_t equipmentWords[2] = {0xFFFFFF, 0};
    float heightBounds[2] = {};
    // Equipment jobs and the screen overlay.
    JobSlot<EquipJob, std::shared_ptr<EquipJob>> equipJobs[2];
    struct EquipmentState {
        std::int32_t id = -1;
        std::int32_t value = 1;
    } equipmentState;
    struct PoseState {
        std::int32_t ids[2] = {-1, -1};
        std::int32_t count = 3;
        float factor = 1.0f;
    } poseState;
    float equipmentTime = -1.0f;
    GlName overlayVertexArray;
    GlName overlayBuffer;
    GlName overlayTexture;
    std::shared_ptr<const TextureImage> overlayImage;
    LivePlayerEntry ownEntry;
    ClanFlags clanFlags;
    std::vector<std::int32_t> previewOrder;
    PlayerRenderer ownPreview;
    // Effects.
    CombatFx effects[2];
    std::uint32_t effectWords[3] = {};
    FxPlacementList fxPlacements;
    CombatFxScene effectScene;
    // Camera.
    std::int64_t appliedEffectRevision = -1;
    std::int32_t appliedEntryCount = 0;
    CameraSettings cameraProfile, savedCameraProfile;
    std::uint8_t settingsPanelOpen = 0;
    std::uint8_t mapPanel = 1;
    float cameraDistance = 18.0f;
    float cameraPitch = 19.5f;
    std::int32_t cameraIds[2] = {-1, -1};
    // Movement and picking.
    float movementState[8] = {};
    float pickingState[8] = {};
    struct MoveHold {
        float since = -1.0f;
        std::int32_t key = -1;
        float interval = 0.5f;
        float distance = 1e9f;
        std::int32_t pointer = -1;
        double targets[4] = {-10.0, -10.0, -10.0, -10.0};
    } moveHold;
    // Actor draw caches.
    std::unordered_map<std::uint32_t, std::int32_t> actorDraws;
    std::unordered_map<std::uint32_t, std::int32_t> actorTables[4];
    std::vector<std::int32_t> actorOrder;
    // Quest shadow art.
    TextureImage questShadowBody;
    TextureImage questShadowSmoke;
    GlName questShadowTextures[3];
    PathGrid pathGrids[2];
    std::vector<std::int32_t> pathPoints;
    // Frame GL objects.
    std::int32_t viewport[2] = {};
    float orbit[3] = {3.49f, 0.18f, 5.0f};  // yaw, pitch, distance of the orbit view
    std::int32_t frameCounter = 0;
    double lastFrameTime = 0.0;
    double windowStart = 0.0;
    std::int32_t basicUniforms[5] = {-1, -1, -1, -1, -1};  // mvp, model, tint, lit, tex
    GlNames modelTextures;  // one per part of the own character
    std::string errorText;
    // Lifecycle and the engine's own GL objects.
    std::uint8_t focused = 0;
    std::uint8_t resumed = 0;
    std::uint8_t liveWorld = 0;
    void* display = nullptr;
    void* surface = nullptr;
    void* context = nullptr;
    std::int32_t generation = 0;
    double focusTime = 0.0;
    GlName basicProgram;
    GlName screenProgram;
    GlName modelVertexArray;
    GlName modelBuffer;
    GlName screenVertexArray;
    GlName screenBuffer;
    GlName whiteTexture;
    // Frame bookkeeping.
    float distanceLimit = 600.0f;
    GlName frameTextures[3];
    SharedBytes frameTexturePayloads[3];
    std::map<std::string, GlName> cachedTextures;
    float lastPickTarget[2] = {};
    std::uint8_t pickMovedFar = 0;
    // Zone state.
    std::int32_t loadedZone = 0;
    std::int32_t loadedGeneration = 0;
    std::uint8_t ready = 0;
    std::vector<std::int32_t> zoneVariants;
    std::string zoneName;
    FxPlacementList zonePlacements;
    std::map<std::int32_t, std::int32_t> zoneFlags;
    std::atomic<std::uint8_t> cancelLoad{0};  // the stop request
    SkyCatalog skyCatalog;
    // Zone worker slot.
    std::array<std::vector<std::int32_t>, 7> workerLists{};
    std::uint8_t workerFlag = 0;
    std::map<std::int32_t, std::array<float, 3>> npcPositions;
    std::map<std::string, GlName> secondCachedTextures;
    std::int64_t secondCachedRevision = -1;
    std::vector<std::int32_t> workerOrder;
    std::shared_ptr<ZoneLoadJob> zoneJob;       // pending
    std::shared_ptr<ZoneLoadJob> finishingJob;  // the worker's auxiliary job
    std::shared_ptr<ZoneLoadJob> runningJob;
    std::thread zoneThread;
    ResidentZones residentZones;  // kept copies of left zones, oldest first
    double zoneWorkerStamp = -1.0;
    std::shared_ptr<const SceneUploadGeometry> initialUpload;
    std::uint8_t initialUploadStarted = 0;
    // Valet art and target markers.
    TextureImage valetArt;
    GlName valetTexture;
    GlName valetVertexArray;
    GlName valetBuffer;
    std::vector<float> valetDrawList;
    std::array<GlName, 5> targetMarkers{};
    std::array<std::shared_ptr<const TextureImage>, 5> targetMarkerImages{};
    GlName furtherTexture;
    std::shared_ptr<const TextureImage> furtherImage;
    double furtherTime = 0.0;
    std::int32_t heldMove[2] = {};
    float moveWords[2] = {};
    // What the shell's input natives set and read.
    EngineInput input;

    // True when bit 1 of the display mode word is clear.
    bool modeBit1Clear() const { return (displayMode & 2u) == 0; }

    // The aspect ratio the frame's perspective projections use.
    float projectionAspect(float viewportAspect) const {
        return viewMode == 0 || mapPanel != 0 ? viewportAspect * 0.71f : viewportAspect;
    }
};

}  // namespace qv::render

namespace qv::native {

// The lifecycle command handler of the phone-style application record (the
// engine's handleAppCommand): before the engine is ready it only records
// focus (6, 7) and resume (11, 13); then 1 and 11 start the surface, 2 and 14
// stop it, 6 and 7 move the focus, 13 pauses. A failure is handled by failWorld.
void onAppCommand(render::NativeAppGlue* app, std::int32_t command);
// A failed lifecycle step, first start or frame: logs "ERROR %s", stores the
// text (as the engine's too when engineText), stops the surface and marks the
// record failed.
void failWorld(render::NativeAppGlue* app, const char* message, bool engineText);

}  // namespace qv::native
