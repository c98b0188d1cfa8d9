#pragma once

// The stationary map effects event zones hang on their objects: bundles of
// 16 or 26 effect part slots of which the world supports one particle
// emitter or one board per bundle, with no delay, finite life, moving base,
// ground effect, fade, growth or mesh particles. Anything outside that
// subset is refused with a fixed text (std::runtime_error): "Unsupported map
// FX bundle", "Expected stationary persistent map FX", "Expected one part in
// map FX bundle", "Delayed map FX unsupported", "Unsupported map FX part
// version", "Finite map FX life unsupported", "FX type mismatch", "Moving
// base map FX unsupported", "Ground FX unsupported", "Map FX fade
// unsupported", "Missing effect texture", "Unsupported map FX type", "Map
// light must loop", "Animated board scale unsupported", "Map billboard
// matrix unsupported", "Map billboard rotation unsupported", "Only Vezezoz
// gather emitter supported", "Mesh animated particles unsupported",
// "Growing particles unsupported", "Invalid emitter values", "Empty map FX";
// the reader's own texts carry the bundle's path.

#include <cstdint>
#include <string>

#include "render/formats/environment_load.h"

namespace m3 {

// Reads the bundle at `path` (normalised by the caller), loads its texture
// frames ("%04d.dxt" after the part's base name) and appends its one effect
// to the environment's effects; returns the new effect's index. On failure
// no effect is appended.
std::int32_t readMapFxBundle(EnvironmentLoad& load, const std::string& path);

}  // namespace m3
