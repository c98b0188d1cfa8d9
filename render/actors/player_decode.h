#pragma once

// Player decoding: one player's whole look (body or worn model, equipment,
// clan add-on, cape, cosmetic set) assembled off the frame thread as one
// task on the decode pool. The frame polls the future and uploads the
// CPU-only instance it gives.
//
// A task owns its request: a copy of the loader and the looks, and shared
// references to the cancel flag and the look cache, so an abandoned task
// never touches freed state. It reuses what did not change since the
// previous look and the prepared looks of the look cache.
//
// Failures end only this task and reach the future: "Unsupported player
// race", "Player decode cancelled", and the readers' and loader's errors.
// Logs: "PLAYER_PREPARED_HIT id=%d ms=%.2f", "PLAYER_DECODE_READY id=%d
// ms=%.2f", "CHAOS_WEAPONS_SKIPPED id=%d %s" (a worn model's weapons are
// optional).

#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "render/formats/asset_loader.h"
#include "render/records/renderers.h"

namespace qv::render {

class DecodePool;

using CancelFlag = std::shared_ptr<std::atomic<std::uint8_t>>;

struct PlayerDecodeRequest {
    ::m3::AssetLoader loader;
    PlayerLook look;
    std::optional<PlayerLook> previous;  // the look of the model the player has now
    std::string root;                    // the data root, a key prefix
    CancelFlag cancel = std::make_shared<std::atomic<std::uint8_t>>(0);
    std::shared_ptr<PlayerRenderer::LookCache> looks = std::make_shared<PlayerRenderer::LookCache>();
};

// The attributes of a look that decoding reads (attribute numbers).
namespace appearance {
inline constexpr int kPlayerId = 0;
inline constexpr int kRace = 1;
inline constexpr int kFace = 2;
inline constexpr int kHair = 3;
inline constexpr int kCapeCode = 9;  // then red, green and blue
inline constexpr int kHideHelmet = 13;
inline constexpr int kClanGrade = 18;
inline constexpr int kClanKind = 19;
}  // namespace appearance

inline constexpr std::int32_t kCommanderLook = 65536;

// An attribute as an integer: truncated when it is finite and inside the
// 32-bit range, nothing otherwise (the server sends floats).
std::optional<std::int32_t> attributeValue(float value);

// True for the races 1, 2, 3, 4, 11, 12 and 13.
bool isPlayerRace(std::int32_t race);

// True for an NPC model number of the transformation table.
bool isTransformModel(std::int32_t model);

// The decode task itself; runs on the calling thread.
PlayerRenderer::Instance decodePlayer(const PlayerDecodeRequest& request);

// Starts the decode task on the pool.
std::future<PlayerRenderer::Instance> startPlayerDecode(DecodePool& pool, PlayerDecodeRequest request);

// The environment switches of the decodes, read once per process:
// MOBILEQV_NO_APPEARANCE_CACHE (no prepared looks) and
// MOBILEQV_NO_EQUIPMENT_CATALOG (no shared catalog), each when set at all.
bool preparedLooksEnabled();
bool sharedCatalogEnabled();

}  // namespace qv::render
