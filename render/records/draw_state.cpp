#include "render/records/draw_state.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace qv::render {

std::atomic<bool> equipmentGlowEnabled{true};
std::atomic<std::uint8_t> currentEventFlag{0};

GlThreadState& GlThreadState::current() {
    thread_local GlThreadState state;
    return state;
}

bool GlThreadState::forgetMinLod(std::uint32_t texture) {
    return minLod.erase(texture) != 0;
}

void GlThreadState::rememberMinLod(std::uint32_t texture, float bias) {
    if (minLod.size() >= kMinLodLimit) minLod.clear();
    minLod[texture] = bias;
}

namespace {

constexpr float kNeutralTint[3] = {1.0f, 1.0f, 1.0f};

bool isHairPart(const char* name) {
    if (name == nullptr) return false;
    const std::size_t length = std::strlen(name);
    return length >= 5 && std::strstr(name, "_hair") != nullptr;
}

}  // namespace

TintScope::TintScope(const char* partName, std::uint32_t packedColour) {
    float* tint = GlThreadState::current().tint;
    std::memcpy(saved_, tint, sizeof saved_);
    if (isHairPart(partName)) {
        tint[0] = static_cast<float>(packedColour & 0xFF) / 255.0f;
        tint[1] = static_cast<float>((packedColour >> 8) & 0xFF) / 255.0f;
        tint[2] = static_cast<float>((packedColour >> 16) & 0xFF) / 255.0f;
    } else {
        std::memcpy(tint, kNeutralTint, sizeof kNeutralTint);
    }
}

TintScope::~TintScope() {
    std::memcpy(GlThreadState::current().tint, saved_, sizeof saved_);
}

AlphaScope::AlphaScope(float alpha) : saved_(GlThreadState::current().alpha) {
    GlThreadState::current().alpha = alpha;
}

AlphaScope::~AlphaScope() {
    GlThreadState::current().alpha = saved_;
}

BrightnessScope::BrightnessScope(int level) {
    GlThreadState& state = GlThreadState::current();
    saved_ = state.brightness;
    state.brightness = equipmentGlowFactor(level, state.glowTime);
}

BrightnessScope::~BrightnessScope() {
    GlThreadState::current().brightness = saved_;
}

float equipmentGlowFactor(int level, double time) {
    if (!equipmentGlowEnabled.load() || level < 1) return 1.0f;
    if (level > 20) return 2.4f;
    if (level >= 5 && level <= 10) return 1.18f;
    const float peak = level <= 10 ? 1.18f : 2.4f;
    // One pulse every two seconds, easing in and out.
    constexpr double kCycleSeconds = 2.0;
    const double phase = std::fmod(time, kCycleSeconds) / kCycleSeconds;
    const float wave = static_cast<float>(0.5 - 0.5 * std::cos(phase * 2.0 * 3.14159265358979323846));
    return 1.0f + (peak - 1.0f) * wave;
}

EventFlagScope::EventFlagScope() : saved_(currentEventFlag.load()) {}

EventFlagScope::~EventFlagScope() {
    currentEventFlag.store(saved_);
}

void GlStateSave::capture() {
    bindings = GlThreadState::current().bindings;
}

void GlStateSave::exchange() {
    GlThreadState& state = GlThreadState::current();
    bindings = state.bindings;
    // The other context's objects are not bound here: the next bind of
    // anything must be issued, not skipped.
    state.bindings = CachedBindings{};
    std::swap(state.programs, programs);
    std::swap(state.minLod, minLod);
}

}  // namespace qv::render
