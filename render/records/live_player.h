#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render/records/player_records.h"
#include "render/records/texture_image.h"

namespace qv::render {

// The live record of one player as the game side reports it. The engine keeps
// one process-wide instance for the own player (under the world mutex) and
// copies of it; copies share the shared parts and copy the rest.
struct LivePlayer {
    // Indices into attributes.
    static constexpr int kPlayerId = 0;
    static constexpr int kRace = 1;
    static constexpr int kZone = 5;
    static constexpr int kMode = 6;
    static constexpr int kPositionX = 13;
    static constexpr int kPositionZ = 14;
    static constexpr int kPositionHeight = 15;
    static constexpr int kItemSlots = 54;

    std::shared_ptr<const PixelImage> emblem;
    std::shared_ptr<const void> look;
    std::shared_ptr<const void> source;
    std::uint8_t worldEntry = 0;  // the player is in the world
    std::uint8_t entryFresh = 0;  // a world entry waits to be applied
    std::int32_t zoneChanges = 0;
    std::int32_t entryCount = 0;
    std::uint32_t value = 0;
    std::uint32_t visible = 1;
    std::uint8_t keepSession = 0;  // keep live effects across the next surface stop
    std::array<float, 20> attributes{1.0f, static_cast<float>(0xFFFFFF), 0, 0, 0, 0, 0, 0, 1.0f, 0,
                                     1.0f, 0,    0, 0, 0, 0, 0, 0, 0, -1.0f};
    std::string name;
    std::array<std::uint32_t, kItemSlots> items{};
    std::int32_t lookId = -1;
    std::vector<std::int32_t> records;
    std::vector<std::int32_t> values;
    std::map<std::int32_t, std::int32_t> partTextures;
    std::map<std::int32_t, std::int32_t> partModels;
    std::map<std::int32_t, std::int32_t> effects;
    std::int32_t trackedId = -1;
    float scale = 0.0f;
    std::uint64_t stamps[2] = {};
    std::int32_t lastId = -1;
    std::vector<PlayerTextureSlots> textureSlots;

    std::int32_t zone() const { return static_cast<std::int32_t>(attributes[kZone]); }
    // The keep flag, as the surface stop reads it: false while the player is
    // not in the world.
    bool keepsLiveEffects() const { return worldEntry != 0 && keepSession != 0; }
};

struct LivePlayerEntry {
    std::vector<TextureImage> images;
    std::shared_ptr<const void> source;
    LivePlayer player;
    std::uint32_t word = 0;
};

// One world indicator showing a player.
struct Monument {
    std::vector<TextureImage> images;
    std::shared_ptr<const void> source;
    LivePlayer player;
    std::uint64_t value = 0;
};

// The state the frame publishes for the UI; guarded by the world mutex
// except for the atomics.
struct SharedWorldState {
    std::deque<std::int32_t> commands;
    std::vector<std::int32_t> pending;
    std::string status;
    std::uint64_t statusChanges = 0;
    double timings[4] = {};
    std::uint64_t sessionCount = 0;
    std::atomic<bool> entryApplied{false};
    std::atomic<bool> zoneReady{false};
};

// Process-wide state shared by the engine and the game side.
LivePlayer& globalLivePlayer();        // guarded by the world mutex
SharedWorldState& sharedWorldState();  // guarded by the world mutex
extern std::atomic<bool> zoneSettled;  // no zone load in flight for the requested zone
extern std::atomic<int> loadingProgress;     // percent
extern std::atomic<int> textureFilterLevel;  // 0..2

// The process-wide error text of the native world (guarded by the world mutex).
std::string& bridgeErrorText();
// Takes the world mutex and copies the global own player.
LivePlayer copyGlobalLivePlayer();
// Resets what the frame publishes; the caller holds the world mutex. Without
// keepSession the session-level parts go too.
void resetSharedWorldState(bool keepSession);
// Enters the world or a zone: under the world mutex, resets the per-entry
// state and the own player's tables, stores zone, position and mode, and
// counts the entry (and the zone change when the zone differs).
void resetWorldEntry(std::int32_t zone, float x, float y, float z, std::int32_t mode, bool keep);

}  // namespace qv::render
