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
#include "render/records/npc_plugs.h"
#include "render/records/path_grid.h"
#include "render/records/player_records.h"
#include "render/records/preview_requests.h"
#include "render/records/previews.h"
#include "render/records/renderers.h"
#include "render/records/resident_zones.h"
#include "render/records/skill_fx.h"
#include "render/records/zone_job.h"
#include "render/records/world_indicators.h"
#include "render/records/world_scene.h"
#include "render/records/zone_records.h"
#include "render/scene/engine_input.h"

struct PcAssetManagerObject;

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
    // The phone platform's asset manager the engine's loaders read through.
    std::shared_ptr<const PcAssetManagerObject> assetManager;
    // The app's files folder (the saved camera settings live there).
    std::string filesFolder;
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

    using ZoneSnapshot = render::ZoneSnapshot;
    using ZoneLoadJob = render::ZoneLoadJob;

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
    // The initial scene load, the body of the load thread (render/loading).
    void load();
    // Marks the job started and runs it on a new zone worker thread over the
    // engine's asset manager and patch root (render/loading). Refuses with
    // "Zone worker still running" while the previous worker is joinable.
    void startZoneWorker(const std::shared_ptr<ZoneLoadJob>& job);
    // The frame (render/frame): in the live world the prefetch, then the zone
    // switch or its finish; blank frames until the zone is placed.
    void draw();
    // A cleared, opaque black frame on the default framebuffer.
    void drawBlankFrame();
    // The zone switch of the frame thread (render/loading); see there.
    bool switchZone(const LivePlayer& request);
    void finishZoneSwitch();
    bool moveWithinMap(const LivePlayer& request);
    void updateZonePrefetch(const LivePlayer& request);
    bool backgroundJobsIdle();
    void releaseUploadCopies(std::int32_t zone);
    void keepZoneResident(ZoneLoadJob& job);
    // The engine's steady clock in seconds (`clock` when set).
    double now() const;
    // Steps of the switch (render/loading).
    bool sameMapServes(std::int32_t shown, std::int32_t wanted) const;
    // Empties the published actor positions and resets the move hold, the
    // movement and the selection.
    void resetActorState();
    void clearOldWorld();
    void releaseZoneGpu();
    void clearIndicatorsAndScene();
    void applyIndicatorsAndScene(ZoneLoadJob& job);
    // One frame's upload step of the scene, then (`withEnvironment`) of the
    // environment; true once both are complete. Logs ZONE_GPU_SLOW.
    bool uploadStep(std::int32_t zone, bool withEnvironment, bool* environmentStarted = nullptr);
    void placePlayer(const LivePlayer& request);
    // "Zone destination outside map" unless (x, z) is finite and inside the
    // terrain, bounds included.
    static void checkZoneDestination(const TerrainData& terrain, float x, float z);
    // A switch begins: its steps and timings start afresh, the world is not
    // ready and the load stands at 45.
    void beginSwitchRecords();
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
    std::string characterPath;  // the file the load names for `character`
    // The own character as read, before any equipment: what a later change of
    // the look starts from.
    struct BaseCharacter {
        std::shared_ptr<const ::m3::Character> character;
        std::int32_t race = 0;
        std::int32_t faceType = 0;
        std::int32_t hairType = 0;
    } baseCharacter;
    // The look the own character was dressed in by the load.
    struct AppliedLook {
        std::array<std::int32_t, 54> equipment{};
        std::int32_t race = 0;
        std::int32_t faceType = 0;
        std::int32_t hairType = 0;
        std::uint32_t hairColor = 0xFFFFFF;
        std::int32_t clanAddon[2] = {};
    } appliedLook;
    std::array<float, 3> characterExtent{};  // the dressed character's bounding box size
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
    std::vector<std::string> resourceGaps;  // missing world resources the zone's filter let pass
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
    MapFxPlacements mapFx;
    WorldIndicators worldIndicators;
    WorldScene worldScene;  // the zones of the shown map that need no load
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
    CameraSettings cameraSettings;  // the project's, then the player's saved ones, limited
    float cameraYawTarget = 0.0f;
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
    // The live world's content catalogs, read by the load.
    NpcPlugCatalog npcPlugs;
    ::m3::SkillFxCatalog skillFx;
    ::m3::WeaponFxCatalog weaponFx;
    ::m3::SkillFxCatalog indicatorFx;
    // Zone worker slot.
    std::array<std::vector<std::int32_t>, 7> workerLists{};
    std::uint8_t workerFlag = 0;
    std::map<std::int32_t, std::array<float, 3>> npcPositions;
    std::map<std::string, GlName> secondCachedTextures;
    std::int64_t secondCachedRevision = -1;
    std::vector<std::int32_t> workerOrder;
    // The zone switch (frame thread only; the worker sees only its job).
    std::shared_ptr<ZoneLoadJob> zoneJob;       // the switch in progress
    std::shared_ptr<ZoneLoadJob> prefetchJob;   // a hinted zone loading ahead
    std::shared_ptr<ZoneLoadJob> finishingJob;  // a terrain-first job after its reveal
    std::thread zoneThread;                     // the one zone worker
    ResidentZones residentZones;                // kept copies of left zones, oldest first
    double prefetchStart = 0.0;
    double zoneSwitchStart = -1.0;
    double maxGpuStepMs = 0.0;
    std::int32_t uploadFrames = 0;
    double fadeStart = -1.0;  // the world's fade-in, -1 when none runs
    float fade = 1.0f;
    bool rududuBridges = false;  // zone 87's bridges are live
    // Cleared at ZONE_BEGIN: old world cleared and worker started, results
    // applied, scene upload started, environment upload started.
    std::array<bool, 4> switchSteps{};
    // Cleared when a job starts finishing: rest applied, environment started.
    std::array<bool, 2> finishSteps{};
    // The scene the initial load built, and whether the frame still uploads it.
    std::shared_ptr<const SceneUploadGeometry> sceneGeometry;
    std::uint8_t sceneCpuReady = 0;
    bool initialUploadPending = false;
    bool firstFrameDrawn = false;
    // Seconds of the frame's steady clock; tests put their own in.
    std::function<double()> clock;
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
