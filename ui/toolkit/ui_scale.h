#pragma once

#include <cstdint>

// Process-wide values that the game UI publishes and surfaces read while they
// place themselves: the platform's base scale, the shared UI scale and the
// screen size in pixels. Written by atomic exchanges, read without a lock.
namespace qv::ui::ui_scale {

float base();
float shared();
std::int32_t screenWidth();
std::int32_t screenHeight();

void publish(float base, float shared, std::int32_t screenWidth, std::int32_t screenHeight);

}  // namespace qv::ui::ui_scale
