#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "render/records/character.h"
#include "render/records/gl_name.h"
#include "render/records/job_slot.h"
#include "render/records/player_records.h"

namespace qv::render {

using Appearance = std::array<std::int32_t, 54>;

// The key of an inspection look; two keys are equal when every part is.
struct LookKey {
    std::uint64_t owner = 0;
    std::uint32_t race = 0;
    std::int32_t id = -1;
    std::uint32_t face = 0;
    std::uint32_t hair = 0;
    Appearance appearance{};  // compared as raw bytes
    std::uint32_t tail[3] = {};

    bool equals(const LookKey& other) const;
};

// The shared job of a preview or portrait decode: the task builds the
// character, or leaves its error, and gives up when cancel is raised.
struct PreviewJob {
    std::atomic<std::uint8_t> cancel{0};
    std::unique_ptr<::m3::Character> character;
    std::string error;
};

// What the inspection preview is asked to show.
struct InspectionRequest {
    bool present = false;
    LookKey key;
    std::int32_t width = 0;   // 16..512 pixels
    std::int32_t height = 0;
};

// The look of an inspected character, rebuilt when its inputs change.
class InspectionPreviewGpu {
public:
    // The preview decode's shared job.
    struct Job {
        std::atomic<std::uint8_t> cancel{0};
        LookKey key;
        std::unique_ptr<::m3::Character> character;
        Cosmetics::Instance cosmetics;
        std::string error;
        std::uint32_t value = 0;
    };

    InspectionPreviewGpu() = default;
    InspectionPreviewGpu(const InspectionPreviewGpu&) = delete;
    InspectionPreviewGpu& operator=(const InspectionPreviewGpu&) = delete;

    // Stores a new look built from the request, the character with its texture
    // names (one per part, taken from the actor texture registry) and the
    // cosmetics; false, with no look changed, when the request is empty, a job
    // is pending, the look is already this one, or the inputs do not fit.
    bool rebuild(const InspectionRequest& request, const ::m3::Character& character,
                 const std::vector<std::uint32_t>& textures, const Cosmetics::Instance& cosmetics);
    // Stops the pending job and releases the held look. GL thread only.
    void cancel();
    // Raises the job's cancel byte and resets the pending request.
    void stopJob();
    // Gives the look's texture references back (or deletes the textures when
    // they are not registry-counted) and empties it.
    void releaseLook();

    LookKey key;
    std::uint8_t hasLook = 0;
    std::uint8_t requested = 0;
    std::uint8_t registry = 0;  // texture names are counted in ActorTexturePool
    std::string keyName;
    std::unique_ptr<::m3::Character> character;
    Cosmetics::Instance cosmetics;
    GlNames textures;
    std::vector<std::int32_t> parts;
    std::uint32_t value = 1;
    double builtAt = 0.0;
    std::uint64_t builds = 0;
    std::mutex lock;
    InspectionRequest pending;
    JobSlot<Job, std::shared_ptr<Job>> job;
    std::uint8_t flags[2] = {};
};

// A monster portrait renderer.
class MonsterPreviewGpu {
public:
    using Job = PreviewJob;

    MonsterPreviewGpu() = default;
    MonsterPreviewGpu(const MonsterPreviewGpu&) = delete;
    MonsterPreviewGpu& operator=(const MonsterPreviewGpu&) = delete;

    ~MonsterPreviewGpu();

    // Raises the job's cancel byte and clears the request under the lock.
    void stopJob();
    bool holdsAnything() const;
    // Deletes the textures, framebuffer set and character. GL thread only.
    void release();
    // Stops the job and releases what the preview holds.
    void releaseIfLoaded();

    std::string name;
    std::unique_ptr<::m3::Character> character;
    GlNames textures;
    std::uint32_t counters[2] = {};
    GlName framebuffer;
    GlName colour;
    GlName depth;
    std::uint8_t flag = 1;
    std::uint64_t generation = 0;
    std::mutex lock;
    std::int32_t requestId = 0;
    std::string requestKey;
    std::uint8_t requestPending = 0;
    JobSlot<Job, std::shared_ptr<Job>> job;
};

// The customisation previews of the selection screen: four result slots.
class CustomizationPreviewGpu {
public:
    using Job = PreviewJob;
    struct ResultSlot {
        std::uint64_t time = 0;
        std::uint32_t colour = 0xFFFFFF;
        std::uint32_t values[4] = {};
    };
    struct Request {
        std::uint32_t values[4] = {};
        std::string key;
        std::uint8_t flag = 1;
        std::unique_ptr<::m3::Character> character;
        GlNames textures;
        std::uint32_t counters[2] = {};
        GlName framebuffer;
        GlName colour;
        GlName depth;
        std::uint64_t revision = 0;
    };

    CustomizationPreviewGpu() = default;
    CustomizationPreviewGpu(const CustomizationPreviewGpu&) = delete;
    CustomizationPreviewGpu& operator=(const CustomizationPreviewGpu&) = delete;

    // Raises the job's cancel byte and resets the result slots.
    void stopJob();
    // Deletes every request's GL objects and character. GL thread only.
    void releaseRequests();

    std::mutex lock;
    std::array<ResultSlot, 4> results{};
    std::array<Request, 4> requests{};
    JobSlot<Job, std::shared_ptr<Job>> job;
};

// Double-buffered pixel read-back of a portrait.
struct PixelTransferRing {
    struct Slot {
        GlName buffer;
        void* fence = nullptr;  // GLsync
        std::uint32_t counters[4] = {};
    };
    Slot slots[2];
    std::uint32_t pending[2] = {};

    void release();
};

// A portrait renderer of the character screens.
class PortraitGpu {
public:
    using Job = PreviewJob;

    PortraitGpu() = default;
    PortraitGpu(const PortraitGpu&) = delete;
    PortraitGpu& operator=(const PortraitGpu&) = delete;

    void release();

    std::int32_t ids[2] = {-2, -1};
    Appearance appearance{};
    ::m3::Character character;
    std::uint8_t flag = 1;
    JobSlot<Job, std::shared_ptr<Job>> job;
    PreparedCape::Result cape;
    std::int32_t capeKey[2] = {-2, -1};
    std::int32_t id = -1;
    PixelTransferRing transfer;
    std::vector<std::int32_t> entries;
    std::uint64_t changes[2] = {};
    std::int64_t cachedKey[4] = {0, -1, -2, 0};
    GlName texture;
    std::int32_t textureKey = -2;
    GlName framebuffer;
    GlName colour;
    GlName depth;
    std::int32_t size[2] = {};
    double drawnAt = 0.0;
    std::uint8_t drawn = 0;
    std::uint32_t frames = 0;
};

// Loads the cast of the login scene on its own thread; destroying it joins
// that thread when it is still joinable.
class LoginCastLoader {
public:
    LoginCastLoader() = default;
    LoginCastLoader(const LoginCastLoader&) = delete;
    LoginCastLoader& operator=(const LoginCastLoader&) = delete;
    ~LoginCastLoader();

    std::thread worker;
    std::shared_ptr<const void> scene;
    std::string name;
    std::vector<std::int32_t> ids;
    std::vector<std::int32_t> records;
    struct Cast {
        std::shared_ptr<const void> source;
        std::vector<std::int32_t> actors;
        std::vector<std::int32_t> effects;
        std::vector<std::int32_t> flags;
        std::array<std::vector<std::int32_t>, 3> tracks;
    } cast;
};

}  // namespace qv::render
