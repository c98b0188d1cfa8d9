#include "render/frame/effect_stream.h"

#include <algorithm>
#include <cstdlib>

namespace qv::render {
namespace {

constexpr float kMinDistance = 10.0f;
constexpr float kMaxWeaponDistance = 100.0f;
constexpr float kMaxActorDetailDistance = 1200.0f;

// NaN keeps the old value rather than disabling every distance check.
void storeClamped(std::atomic<float>& value, float metres, float highest) {
    if (metres == metres) value.store(std::clamp(metres, kMinDistance, highest), std::memory_order_release);
}

}  // namespace

void EffectStream::place(std::uint64_t key, std::int32_t effect, const Matrix4& matrix, std::uint32_t flags,
                         std::uint32_t level, std::uint8_t extra) {
    placed_[key] = {effect, matrix, flags, level, extra};
}

std::uint32_t effectSlotBit(std::int32_t slot) {
    switch (slot) {
        case 1: return 0x8000;
        case 42: return 0x100;
        case 43: return 0x4000;
        case 44:
        case 45: return 0x200;
        case 46: return 0x2000;
        case 47: return 0x400;
        case 48: return 0x1000;
        case 50: return 0x800;
        default: return 0;
    }
}

void EffectSettings::setWeaponDistance(float metres) { storeClamped(weaponDistance, metres, kMaxWeaponDistance); }

void EffectSettings::setActorDetailDistance(float metres) {
    storeClamped(actorDetailDistance, metres, kMaxActorDetailDistance);
}

EffectSettings& effectSettings() {
    static EffectSettings settings;
    return settings;
}

bool competitiveCosmetics() {
    static const bool on = [] {
        const char* value = std::getenv("MOBILEQV_COMPETITIVE_COSMETICS");
        return value == nullptr || value[0] != '0';
    }();
    return on;
}

}  // namespace qv::render
