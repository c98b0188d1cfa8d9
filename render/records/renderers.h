#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <future>
#include <limits>
#include <utility>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "render/records/character.h"
#include "render/records/gl_name.h"
#include "render/records/mesh_geometry.h"
#include "render/records/part_appearance_cache.h"
#include "render/records/player_look.h"
#include "render/records/player_records.h"

namespace m3 {
struct EquipmentCatalog;
}

namespace qv::render {

// The program and vertex buffer of the model passes.
struct ModelProgram {
    GlName program;
    GlName buffer;
    std::int32_t ids[2] = {-1, -1};
    float lastValue = -1.0f;
    float lastTime = -1e10f;
    std::uint16_t size = 256;
    std::int32_t uniform = -1;
    std::uint8_t flag = 0;

    // Deletes the buffer and the program (dropping it from the thread's
    // program cache first) and resets the parameters. GL thread only.
    void release();
};

// Impostor sprites of distant players.
struct ImpostorGpu {
    GlName framebuffer;
    GlName texture;
    GlName renderbuffer;
    GlName program;
    GlName vertexArray;
    GlName buffer;
    std::map<std::int32_t, std::int32_t> entries;
    std::vector<std::int32_t> slots;
    std::vector<std::int32_t> free;
    std::uint8_t flag = 0;

    void release();
};

// A GL buffer that one record owns outright: a move takes it and leaves 0,
// and moving into a record that already holds one deletes that one first.
class OwnedGlBuffer {
public:
    OwnedGlBuffer() = default;
    OwnedGlBuffer(const OwnedGlBuffer&) {}
    OwnedGlBuffer(OwnedGlBuffer&& other) noexcept : name_(other.name_.take()) {}
    OwnedGlBuffer& operator=(const OwnedGlBuffer& other);
    OwnedGlBuffer& operator=(OwnedGlBuffer&& other) noexcept;
    OwnedGlBuffer& operator=(std::uint32_t name) {
        name_ = name;
        return *this;
    }
    operator std::uint32_t() const { return name_; }  // NOLINT(google-explicit-constructor)
    std::uint32_t* out() { return name_.out(); }

private:
    GlName name_;
};

// A value that a move hands over and clears in the source.
template <typename T>
class ClearedOnMove {
public:
    ClearedOnMove() = default;
    ClearedOnMove(T value) : value_(value) {}  // NOLINT(google-explicit-constructor)
    ClearedOnMove(const ClearedOnMove&) = default;
    ClearedOnMove(ClearedOnMove&& other) noexcept : value_(std::exchange(other.value_, T{})) {}
    ClearedOnMove& operator=(const ClearedOnMove&) = default;
    ClearedOnMove& operator=(ClearedOnMove&& other) noexcept {
        if (this != &other) value_ = std::exchange(other.value_, T{});
        return *this;
    }
    operator T() const { return value_; }  // NOLINT(google-explicit-constructor)

private:
    T value_{};
};

class PlayerRenderer {
public:
    struct Instance;

    // The node through which a list tracks the instance that holds it; it
    // always points back at its current holder.
    struct Registration {
        Instance* owner = nullptr;
    };

    struct AnimationState {
        std::int32_t clip = -1;
        std::int32_t nextClip = -1;
        std::int32_t frame = 0;
        std::uint8_t flags[3] = {};
        std::vector<std::int32_t> events;
        std::vector<Matrix4> pose;
        float time[4] = {};
        float rate[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        std::uint32_t mode = 3;
    };

    struct BoneSet {
        std::uint64_t revision = 0;
        std::int32_t count = 3;
        std::int32_t joints[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
        std::uint8_t flags[4] = {};
        std::vector<Matrix4> world;
        std::vector<Matrix4> skin;
    };

    // The plain members of an instance, in their order; Instance adds the
    // move rule of its registration handle.
    struct InstanceRecord {
        PlayerLook look;  // what the model was decoded for
        PlayerLook stagedLook;
        std::uint64_t requestId = 0;
        std::uint32_t sizeWord = 256;
        std::uint64_t revision = 0;
        std::uint32_t values[2] = {};
        std::shared_ptr<Registration> registration;
        ClearedOnMove<std::uint64_t> queued[4];
        std::uint32_t words[4] = {};
        std::uint8_t bytes[4] = {};
        std::uint64_t startedAt = 0;
        std::int32_t ids[3] = {-1, -1, -1};
        std::uint64_t finishedAt = 0;
        std::uint32_t counters[2] = {};
        float placement[3][4] = {{1.0f, 0, 0, 0}, {0, 1.0f, 0, 0}, {0, 0, 1.0f, 0}};
        AnimationState animation;
        BoneSet bones;
        float secondary[4] = {1.0f, 0, 0, 0};
        std::uint32_t secondaryWords[4] = {3, 0, 0, 0};
        ::m3::Character body;
        MeshGeometry mesh;
        OwnedGlBuffer extraBuffer;
        PreparedCape::Result cape;
        Cosmetics::Instance cosmetics;
        GlNames ownTextures;
        GlName capeTexture;
        double decodeMs = 0.0;
        std::uint8_t fromPreparedLook = 0;
        float radius = -1.0f;
        std::uint8_t keepsBody = 0;
        std::uint8_t keepsCape = 0;
        std::uint8_t keepsCosmetics = 0;
        std::uint64_t uploadedAt = 0;
        std::uint8_t state[7] = {};
        Matrix4 lastTransform = kIdentity4;
    };

    // A decoded player model: CPU-only when its decode task hands it over,
    // then uploaded and drawn by the frame thread.
    struct Instance : InstanceRecord {
        Instance() = default;
        Instance(const Instance&) = delete;
        Instance& operator=(const Instance&) = delete;
        Instance(Instance&& other) noexcept;
        Instance& operator=(Instance&& other) noexcept;

        bool cpuOnly() const;
        // What the instance holds in memory (Character::estimatedBytes of
        // its body and cosmetic models, its cape's lists and image), one
        // eighth added for the allocator; with `gpu`, its GPU copies too.
        std::uint64_t estimatedBytes(bool gpu) const;
        // Releases the mesh, the extra buffer, the registry-counted textures and
        // the cosmetics' textures, then resets the instance. GL thread only.
        void releaseGpu();

    private:
        void repoint();
    };

    // A CPU-only decode kept for reuse by the looks that build the same model.
    struct PreparedLook {
        PlayerLook look;
        std::string key;  // the data root the look was decoded under
        ::m3::Character body;
        PreparedCape::Result cape;
        Cosmetics::Instance cosmetics;
        float radius = -1.0f;
        std::uint64_t bytes = 0;
    };

    // Prepared looks, the part appearance cache and the equipment catalog,
    // shared with the decode tasks; never copied or moved (it holds its
    // mutexes); a reset replaces it whole. The three mutexes are never held
    // together, and never while a file is read.
    struct LookCache {
        static constexpr std::size_t kMaxLooks = 8;
        static constexpr std::uint64_t kMaxBytes = 33554432;  // 32 MiB

        // The first prepared look with this key whose look builds the same
        // model (PlayerLook::modelCompatible); a hit is marked as used.
        std::shared_ptr<const PreparedLook> findPrepared(const PlayerLook& look, const std::string& key);
        // Keeps a copy of a CPU-only decode: std::runtime_error "Prepared look
        // must be CPU only" for an instance with GPU objects, "Prepared
        // cosmetic must be CPU only" for a cosmetic item with textures or a
        // shared skin. One above 32 MiB is not kept; otherwise the least
        // recently used looks go until fewer than 8 remain and all fit.
        void storePrepared(const Instance& instance, const std::string& key);

        std::size_t lookCount();

        PartAppearanceCache parts;

        // The equipment catalog of one data root, kept by the decodes.
        std::mutex catalogLock;
        std::shared_ptr<const ::m3::EquipmentCatalog> catalog;
        std::string catalogRoot;

    private:
        struct Slot {
            std::shared_ptr<const PreparedLook> look;
            std::uint64_t useStamp = 0;
        };

        std::mutex lock_;  // guards looks_, bytes_ and sequence_
        std::vector<Slot> looks_;
        std::uint64_t bytes_ = 0;
        std::uint64_t sequence_ = 0;
    };

    PlayerRenderer() = default;
    PlayerRenderer(const PlayerRenderer&) = delete;
    PlayerRenderer& operator=(const PlayerRenderer&) = delete;

    std::string name;
    std::uint64_t values[2] = {};
    std::uint8_t flags[4] = {};
    ModelProgram program;
    std::int32_t capacity = 256;
    std::int32_t value = 0;
    std::int32_t index = -1;
    std::map<std::int32_t, std::int32_t> requests;
    std::array<std::int32_t, 256> slots{};
    std::array<std::uint64_t, 256> slotStamps{};
    ImpostorGpu impostors;
    std::future<Instance> decode;
    bool decodeTaken = false;
    std::future<Instance> secondDecode;
    bool secondDecodeTaken = false;
    std::int32_t pendingDecodes = 0;
    Instance current;
    std::uint64_t currentRevision = 0;
    std::shared_ptr<const void> sharedState;
    std::int32_t currentId = -1;
    std::shared_ptr<std::atomic<std::uint8_t>> cancel;  // of the running decode
    std::map<std::int32_t, std::shared_ptr<Instance>> staged;
    std::size_t stagedCount = 0;
    std::shared_ptr<LookCache> lookCache = std::make_shared<LookCache>();
    std::uint64_t statistics[4] = {};
    std::map<std::int32_t, std::shared_ptr<Instance>> cached;
    std::vector<std::int32_t> pendingRequests;
    std::shared_ptr<const void> scene;

    // Raises the running decode's cancel flag, waits for a result still
    // pending (a failed wait is dropped), releases the current, cached and
    // staged instances' GPU state and starts a new look cache. GL thread only.
    void releaseGpu();
};

class NpcRenderer {
public:
    // The result of an NPC decode task.
    struct Model {
        MeshGeometry mesh;
        ::m3::Character character;
        std::vector<std::uint32_t> partTextures;
        float rows[2][4] = {};
        std::int32_t value = 0;
    };

    struct CachedModel {
        MeshGeometry mesh;
        GlNames textures;
    };

    struct Entry {
        GlName vertexArray;
        GlName buffer;
        GlName secondBuffer;
        std::vector<MeshVertex> vertices;
        std::vector<std::uint16_t> indices;
        std::vector<std::int32_t> pending;
        float position[3] = {};
        float scale = 1.0f;
        std::uint8_t visible = 1;
        std::int32_t id = -1;
        float factor = 1.0f;
        std::int32_t clips[2] = {-1, -1};
        std::int32_t poseCount = 3;
        float poseFactor = 1.0f;
        std::int32_t target = -1;
        float height = std::numeric_limits<float>::quiet_NaN();  // not placed yet
        float lastSeen = -1e10f;
    };

    NpcRenderer() = default;
    NpcRenderer(const NpcRenderer&) = delete;
    NpcRenderer& operator=(const NpcRenderer&) = delete;

    ModelProgram program;
    std::map<std::int32_t, CachedModel> models;
    std::future<Model> decode;
    bool decodeTaken = false;
    MeshGeometry pendingMesh;
    ::m3::Character pendingCharacter;
    GlNames modelTextures;
    std::uint32_t modelValue = 0;
    float bounds[2][4] = {};
    std::uint8_t hasModel = 0;
    std::map<std::int32_t, Entry> entries;
    std::map<std::int32_t, std::int32_t> tables[2];
    std::vector<std::int32_t> order;
    std::map<std::int32_t, std::int32_t> names;
    std::vector<std::int32_t> visible;
    std::vector<std::int32_t> drawn;

    // Waits for a decode result still pending (a failed wait is dropped),
    // then deletes every model's and entry's GL objects. GL thread only.
    void releaseGpu();
};

}  // namespace qv::render
