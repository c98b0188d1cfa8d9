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
#include <vector>

#include "render/records/character.h"
#include "render/records/combat_fx.h"
#include "render/records/live_player.h"
#include "render/records/path_grid.h"
#include "render/records/player_records.h"
#include "render/records/previews.h"
#include "render/records/renderers.h"
#include "render/records/zone_records.h"

namespace qv::render {

// The platform application record the native world allocates for the engine.
struct AppRecord;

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
        std::vector<std::int32_t> timings;
        std::shared_ptr<const void> result;
        float sunHour = 13.0f;

        // Moves the finished content into a snapshot (the job keeps its empty
        // husk); the frame takes it after the worker is joined or done.
        ZoneSnapshot takeSnapshot();
    };

    explicit Engine(AppRecord* app);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Platform link.
    std::uint32_t platformWord = 0;
    AppRecord* app = nullptr;
    // Own player model, portraits and previews.
    ::m3::Character character;
    PortraitGpu portraits[2];
    CustomizationPreviewGpu customization;
    MonsterPreviewGpu monsterPreviews[2];
    InspectionPreviewGpu inspection;
    // Readers of game data, assigned by the load.
    Reader assetLoader;
    Reader baseLoader;
    NpcRenderer npcs;
    ModelProgram modelProgram;
    PlayerRenderer players;
    OpdObjectSet objectSets[3];
    OpdObjectSet merchantObjects;
    NameAtlasGpu nameAtlas;
    EffectRendererGpu effectRenderer;
    BloomTargets bloom;
    Cosmetics::Instance cosmetics;
    PreparedCape::Result cape;
    GlName capeTexture;
    std::int32_t capeKey[2] = {-2, -1};
    // Current zone.
    TerrainData terrain;
    OpdObjectSet worldObjects;
    SpatialGrid collision;
    SceneGpu sceneGpu;
    SkyGpu sky;
    EnvironmentData environment;
    double createdAt = 0.0;
    // Player position and view.
    std::uint8_t viewMode = 1;
    float position[3] = {256.0f, 0.0f, 256.0f};  // x, height y, z
    LivePlayer ownPlayer;
    std::uint8_t worldEntry = 0;
    LivePlayerEntry ownEntry;
    ClanFlags clanFlags;
    PlayerRenderer ownPreview;
    CombatFx effects[2];
    CombatFxScene effectScene;
    std::int64_t appliedEffectRevision = -1;
    std::int32_t appliedEntryCount = 0;
    struct CameraProfile {
        float fieldOfView = 60.0f;
        float distance = 12.0f;
        float pitch = 30.0f;
        float sensitivity = 1.0f;
        bool collision = true;
    } cameraProfile, savedCameraProfile;
    std::uint8_t settingsPanelOpen = 0;
    std::uint8_t mapPanel = 1;
    float cameraDistance = 18.0f;
    float cameraPitch = 19.5f;
    PathGrid pathGrids[2];
    // Zone state and the zone worker.
    std::int32_t loadedZone = 0;
    std::int32_t loadedGeneration = 0;
    std::uint8_t ready = 0;
    std::atomic<std::uint8_t> cancelLoad{0};  // the stop request
    SkyCatalog skyCatalog;
    std::shared_ptr<ZoneLoadJob> zoneJob;      // pending
    std::shared_ptr<ZoneLoadJob> finishingJob;  // auxiliary
    std::shared_ptr<ZoneLoadJob> runningJob;
    std::thread zoneThread;
    double zoneWorkerStamp = -1.0;
    std::string errorText;

    // The aspect ratio the frame's perspective projections use.
    float projectionAspect(float viewportAspect) const {
        return viewMode == 0 || mapPanel != 0 ? viewportAspect * 0.71f : viewportAspect;
    }
};

}  // namespace qv::render
