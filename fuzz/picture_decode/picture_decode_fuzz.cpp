#include <cstddef>
#include <cstdint>
#include <string>

#include "ui/toolkit/cairo/cairo_platform.h"
#include "ui/toolkit/cairo/pixels.h"

// Any bytes: the empty record or a bitmap within the size limits, never an error.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static qv::render::CairoPlatform platform({}, {});
    qv::ui::Bitmap b = platform.decode(std::string(reinterpret_cast<const char*>(data), size));
    if (b.handle != 0 && !qv::render::bitmapSizeAllowed(b.width, b.height)) __builtin_trap();
    platform.release(b);
    return 0;
}
