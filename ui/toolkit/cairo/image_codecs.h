#pragma once

#include <memory>
#include <string_view>

#include "ui/toolkit/cairo/pixels.h"

namespace qv::render {

// Decodes a PNG, WebP or JPEG picture (chosen by signature) into premultiplied
// pixels. The size is read from the header first: a picture over the bitmap
// limits is refused before any pixel is allocated. A picture whose data ends
// early or goes wrong after the header keeps what was decoded (the rest stays
// transparent); anything else, GIF included, gives null. Never throws for bad data.
std::shared_ptr<PixelBuffer> decodeImage(std::string_view bytes);

}  // namespace qv::render
