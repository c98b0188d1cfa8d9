#pragma once

#include <memory>

#include "ui/toolkit/cairo/pixels.h"

namespace qv::render {

struct ColorFilter;

// Level `level` (1 = half size, at least 1 x 1) of the bitmap's mipmap chain,
// made from the level above it by averaging 2 x 2 blocks. Kept with the
// pixels until a replay changes them.
std::shared_ptr<PixelBuffer> mipLevel(PixelBuffer& pixels, int level);

// The bitmap's pixels passed through a colour filter, kept with the pixels
// (a few filters per bitmap) until a replay changes them.
std::shared_ptr<PixelBuffer> filteredPixels(PixelBuffer& pixels, const ColorFilter& filter);

}  // namespace qv::render
