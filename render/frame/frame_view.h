#pragma once

// What the frame's draw helpers read of the current frame: the camera's
// view-projection, the light scale and the sun, one set per thread (the
// frame thread sets them before its passes), and the engine's quad drawer.
// The frame loop fills these each frame; until it does they hold a neutral
// frame (identity camera, full light, the sun straight above).

#include <array>
#include <cstdint>

#include "render/records/character.h"

namespace qv::render {

class Engine;

struct FrameView {
    Matrix4 viewProjection = kIdentity4;  // column-major, column vectors
    float lightScale = 1.0f;              // scales lit tints (dusk, night)
    std::array<float, 3> sunDirection{0.0f, 1.0f, 0.0f};
    std::array<float, 3> sunColour{1.0f, 1.0f, 1.0f};
    std::array<float, 3> ambient{0.4f, 0.4f, 0.4f};
};

// The calling thread's frame values.
FrameView& frameView();

// Sets the sun uniforms ("sunDir", "sunColor", "ambient") of the current
// program from the thread's frame values; a program without them is left
// alone. GL thread only.
void setSunUniforms(std::uint32_t program);

// The 2D overlay's height in its units: the overlay is 1024 units wide and
// max(576, 1024 x surface height / surface width) tall.
float overlayHeight(const Engine& engine);

// The overlay's vertex array and buffer (the 32-byte mesh vertex layout),
// made on first use; the surface stop deletes them. GL thread only.
void ensureOverlayQuad(Engine& engine);

}  // namespace qv::render
