#pragma once

// The sky of the world: a day schedule per zone and seven RGBA textures.
//
// The load thread fills a SkyCatalog (the schedule and the seven texture
// files, checked); the frame thread turns it into GL textures with uploadSky
// and, for the engine's own sky, publishes the schedule to the sky pass
// through skySchedule(). The published schedule and the GL names belong to
// the frame thread only.

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace qv::render {

struct SkyGpu;

// One day change of a sky: from `second` of the day on, quantity `kind`
// (0 to 12) moves towards the two colours and the value.
struct SkyChange {
    std::int32_t kind = 0;
    std::uint32_t second = 0;
    std::uint32_t colorA = 0;
    std::uint32_t colorB = 0;
    float value = 0.0f;
};

struct SkyDefinition {
    std::int32_t number = 1;
    std::vector<SkyChange> changes;  // file order
};

struct SkySchedule {
    std::map<std::int32_t, std::string> zones;  // zone number -> sky name
    std::map<std::string, SkyDefinition> skies;
};

// The seven sky texture slots, in file and slot order; the first three
// repeat, the sun and moon textures clamp.
inline constexpr std::array<const char*, 7> kSkyTextureNames = {"wisps",   "puffs",    "ka_sky", "sunglow",
                                                               "sundisk", "sunflare", "phases"};
inline constexpr std::size_t kRepeatingSkyTextures = 3;

struct SkyCatalog {
    SkySchedule schedule;
    // The whole content of each texture file, header included, in slot order.
    std::array<std::vector<std::uint8_t>, 7> files;
};

// A sky texture file: uint16 width, uint16 height, a channel byte (4), then
// exactly width x height RGBA8 pixels.
struct SkyTextureHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};
inline constexpr std::size_t kSkyTextureHeaderBytes = 5;
inline constexpr std::uint32_t kMaxSkyTextureSide = 4096;

// Checks a sky texture file: "Own sky texture header" under 5 bytes,
// `boundsMessage` when a side is outside 1..4096, the channel byte is not 4
// or the size is not exactly the pixels after the header.
SkyTextureHeader checkSkyTexture(std::span<const std::uint8_t> file, const char* boundsMessage);

// A mipmapped RGBA8 texture from one sky texture file (trilinear
// minification, linear magnification, REPEAT or CLAMP_TO_EDGE both ways).
// Throws "Own sky texture header" or "Own full-color sky texture bounds"
// before any GL object exists. The caller owns the name. GL thread only.
std::uint32_t uploadSkyTexture(std::span<const std::uint8_t> file, bool repeat);

// Makes the catalog's seven textures; the previous seven are deleted only
// once every new one exists and GL reports no error ("own full-color sky
// upload"), otherwise the new ones are deleted and the error goes on. With
// `publish` the schedule replaces the one the sky pass reads. The record is
// then uploaded with no active sky. GL thread only.
void uploadSky(SkyGpu& textures, const SkyCatalog& catalog, bool publish);

// The schedule the sky pass reads each frame: a copy of the engine's, the sky
// chosen for the current zone (null until the pass picks one) and whether a
// schedule was published at all.
struct PublishedSkySchedule {
    SkySchedule schedule;
    const SkyDefinition* active = nullptr;
    bool present = false;
};

// The process-wide published schedule. Frame thread only.
PublishedSkySchedule& skySchedule();

}  // namespace qv::render
