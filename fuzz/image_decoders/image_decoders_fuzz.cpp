#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "core/image/decoders.h"

// The first byte picks the decoder (0 PNG, 1 BMP, 2 TGA, 3 JPEG, then again);
// the rest is the file. Decoders fail only with std::runtime_error.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    using Decoder = qv::core::RgbaImage (*)(const std::string&);
    static constexpr Decoder kDecoders[] = {qv::core::decodePng, qv::core::decodeBmp, qv::core::decodeTga,
                                            qv::core::decodeJpeg};
    const std::string file(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        const qv::core::RgbaImage image = kDecoders[data[0] % 4](file);
        if (image.width < 1 || image.width > qv::core::kMaxImageSide || image.height < 1 ||
            image.height > qv::core::kMaxImageSide ||
            image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
            __builtin_trap();
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
