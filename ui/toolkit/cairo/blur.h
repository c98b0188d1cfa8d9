#pragma once

#include <cstdint>

namespace qv::render {

// Blurs an 8-bit coverage mask in place with a Gaussian of `sigma` pixels,
// treating everything outside the mask as 0. Small sigmas use the exact
// kernel, larger ones three box passes (the same shape within a percent), so
// the cost does not grow with the radius.
void blurAlpha(std::uint8_t* data, int width, int height, int stride, double sigma);

// The blur sigma of a paint shadow of the given radius.
inline double shadowSigma(double radius) { return radius * 0.57735 + 0.5; }

}  // namespace qv::render
