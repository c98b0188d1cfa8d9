#pragma once

// The effect stream of the frame: every frame the effect passes place the
// effects that should be alive, each under a 64-bit key; an effect stays
// alive while it is placed again under the same key. The stream also says
// which effect numbers a restricted stream allows. Frame thread only.
//
// Beside it, the process-wide effect settings that the settings panel and
// the native bridge write and the effect passes read (atomics, read once per
// use), and the slot bits of the effect hiding mask.

#include <atomic>
#include <cstdint>
#include <map>
#include <set>

#include "render/records/character.h"

namespace qv::render {

class EffectStream {
public:
    struct Placement {
        std::int32_t effect = 0;
        Matrix4 matrix = kIdentity4;
        std::uint32_t flags = 0;
        std::uint32_t level = 0;
        std::uint8_t extra = 0;
    };

    // Keeps one instance alive this frame under `key` (the last placement of
    // a key in a frame wins).
    void place(std::uint64_t key, std::int32_t effect, const Matrix4& matrix, std::uint32_t flags, std::uint32_t level,
               std::uint8_t extra);
    // Starts the next frame: what was not placed again ends.
    void beginFrame() { placed_.clear(); }
    const std::map<std::uint64_t, Placement>& placed() const { return placed_; }

    // With `restricted` set, or for effect levels above 0, some passes keep
    // only the effect numbers in `allowed`.
    bool restricted = false;
    std::set<std::int32_t> allowed;

private:
    std::map<std::uint64_t, Placement> placed_;
};

// The effect hiding mask's bit for an item slot; 0 for slots without one.
std::uint32_t effectSlotBit(std::int32_t slot);

// Mask bits beyond the slots.
inline constexpr std::uint32_t kHideExtraEffects = 0x2;
inline constexpr std::uint32_t kHideSecondPlayers = 0x40;

struct EffectSettings {
    std::atomic<std::uint32_t> hidingMask{0};
    std::atomic<bool> actorDetail{true};
    std::atomic<bool> ownEffectsPaused{false};
    std::atomic<float> weaponDistance{100.0f};  // metres, kept between 10 and 100
    std::atomic<float> extraDistance{100.0f};
    std::atomic<float> actorDetailDistance{1200.0f};  // kept between 10 and 1200

    void setWeaponDistance(float metres);
    void setActorDetailDistance(float metres);
};

// The one set of the process.
EffectSettings& effectSettings();

// Whether cosmetic effect levels count: false when "MOBILEQV_COMPETITIVE_COSMETICS"
// is set and begins with "0". Read once per process.
bool competitiveCosmetics();

}  // namespace qv::render
