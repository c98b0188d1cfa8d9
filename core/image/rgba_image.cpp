#include "core/image/rgba_image.h"

#include <stdexcept>

namespace qv::core {

void checkImageSize(int32_t width, int32_t height) {
    if (width < 1 || width > kMaxImageSide || height < 1 || height > kMaxImageSide) {
        throw std::runtime_error("Image size must be 1..1024 pixels");
    }
}

}  // namespace qv::core
