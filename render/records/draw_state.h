#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace qv::render {

// The GL bindings the frame thread believes are current, so that a draw can
// skip a redundant bind. A second context (the selection preview) swaps the
// whole block out and back with GlStateSave.
struct CachedBindings {
    struct Unit {
        std::uint32_t texture2D = 0;
        std::uint32_t textureCube = 0;
        std::uint32_t sampler = 0;
        std::uint32_t target = 0;
    };

    std::uint64_t stamp = 0;
    std::uint32_t program = 0;
    std::uint32_t vertexArray = 0;
    std::uint32_t arrayBuffer = 0;
    std::uint32_t framebuffer = 0;
    std::uint32_t activeUnit = 0;
    std::array<Unit, 4> units{};
    std::array<std::uint32_t, 4> unitWords{};
    std::array<std::uint8_t, 5> unitFlags{};
    std::array<std::uint32_t, 2> words{};
    std::array<std::uint32_t, 4> tail{};
};

// Uniform locations a pass looked up for one program.
using ProgramCache = std::unordered_map<std::uint32_t, std::vector<std::int32_t>>;
// Texture name -> level-of-detail bias last set on it.
using MinLodTable = std::unordered_map<std::uint32_t, float>;

// The per-thread draw state of a GL thread: created on first use, one per
// thread, touched only by that thread and so never locked.
struct GlThreadState {
    static constexpr std::size_t kMinLodLimit = 4096;

    float tint[3] = {1.0f, 1.0f, 1.0f};
    float alpha = 1.0f;
    float brightness = 1.0f;
    double glowTime = 0.0;  // seconds, the clock of the equipment glow pulse
    CachedBindings bindings;
    ProgramCache programs;
    MinLodTable minLod;

    static GlThreadState& current();

    // Forgets what the thread set on a texture, so that its next cached bind
    // sets it again. True when the name was known.
    bool forgetMinLod(std::uint32_t texture);
    // Records the bias set on a texture; a table of kMinLodLimit entries or
    // more is emptied first, so it cannot grow without bound.
    void rememberMinLod(std::uint32_t texture, float bias);
};

// Scoped restorers: each saves the thread's value on entry and writes it back
// on exit, also when the scope ends by an exception.
class TintScope {
public:
    // Hair parts ("_hair" in a name of 5 characters or more) take the packed
    // colour's low three bytes as their tint; every other part is neutral.
    TintScope(const char* partName, std::uint32_t packedColour);
    ~TintScope();
    TintScope(const TintScope&) = delete;
    TintScope& operator=(const TintScope&) = delete;

private:
    float saved_[3];
};

class AlphaScope {
public:
    explicit AlphaScope(float alpha);
    ~AlphaScope();
    AlphaScope(const AlphaScope&) = delete;
    AlphaScope& operator=(const AlphaScope&) = delete;

private:
    float saved_;
};

class BrightnessScope {
public:
    // Sets the equipment glow factor of an upgrade level at the thread's glow time.
    explicit BrightnessScope(int level);
    ~BrightnessScope();
    BrightnessScope(const BrightnessScope&) = delete;
    BrightnessScope& operator=(const BrightnessScope&) = delete;

private:
    float saved_;
};

// The equipment glow switch (on unless the player turns glow off).
extern std::atomic<bool> equipmentGlowEnabled;
// 1.0 when glow is off or the level is below 1; 2.4 above 20; 1.18 for 5 to
// 10; otherwise a pulse between 1.0 and 1.18 (up to level 10) or 2.4.
float equipmentGlowFactor(int level, double time);

// The process-wide current-event flag the effect passes set per event.
extern std::atomic<std::uint8_t> currentEventFlag;

class EventFlagScope {
public:
    EventFlagScope();
    ~EventFlagScope();
    EventFlagScope(const EventFlagScope&) = delete;
    EventFlagScope& operator=(const EventFlagScope&) = delete;

private:
    std::uint8_t saved_;
};

// The GL state cache of a second rendering context, kept while the other
// context is current. exchange() is called when that context is made current
// and again when the first one returns, so each keeps caches of its own objects.
struct GlStateSave {
    CachedBindings bindings;
    ProgramCache programs;
    MinLodTable minLod;

    // Copies the calling thread's cached bindings in; its caches are unchanged.
    void capture();
    // Saves the thread's bindings here, resets the thread's bindings to
    // "unknown" and swaps the program cache and min-LOD table with the save's.
    void exchange();
};

}  // namespace qv::render
