#include "render/records/texture_image.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "render/records/dds.h"
#include "render/records/draw_state.h"
#include "render/records/gl_utils.h"

namespace qv::render {
namespace {

constexpr std::uint64_t kBandBytes = 1048576;

[[noreturn]] void failWithCode(const char* what, GLenum code, GLuint texture) {
    glDeleteTextures(1, &texture);
    throw std::runtime_error(std::string(what) + std::to_string(static_cast<unsigned>(code)));
}

}  // namespace

void TextureImage::validate() const {
    if (width <= 0 || height <= 0) throw std::runtime_error("Invalid RGBA texture dimensions");
    const std::uint64_t expected = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4;
    if (pixelBytes().size() != expected) throw std::runtime_error("RGBA texture buffer size mismatch");
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (maxSize <= 0 || maxSize < width || maxSize < height) {
        throw std::runtime_error("RGBA texture exceeds current GL context limit");
    }
}

std::uint32_t TextureImage::upload() const {
    GlThreadState& thread = GlThreadState::current();
    if (source != nullptr) {
        const CompressedTexture compressed = parseDds(*source);
        if (compressed.usable() && compressed.width == static_cast<std::uint32_t>(width) &&
            compressed.height == static_cast<std::uint32_t>(height)) {
            const std::uint32_t name = uploadCompressedTexture(compressed, *source);
            if (name != 0) {
                if (thread.minLod.size() >= GlThreadState::kMinLodLimit) thread.minLod.clear();
                thread.forgetMinLod(name);
                applyAnisotropy(GL_TEXTURE_2D);
                return name;
            }
        }
    }

    validate();
    UnpackStateGuard unpack;
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0) throw std::runtime_error("Texture allocation failed");
    if (thread.minLod.size() >= GlThreadState::kMinLodLimit) thread.minLod.clear();
    thread.forgetMinLod(name);

    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    if (const GLenum code = glGetError(); code != GL_NO_ERROR) failWithCode("RGBA texture upload failed: ", code, name);

    // At most 1 MiB a call, so that a large texture does not stall the driver.
    const std::uint64_t rowBytes = static_cast<std::uint64_t>(width) * 4;
    const std::int32_t rowsPerBand = static_cast<std::int32_t>(std::max<std::uint64_t>(1, kBandBytes / rowBytes));
    for (std::int32_t y = 0; y < height; y += rowsPerBand) {
        const std::int32_t rows = std::min(rowsPerBand, height - y);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width, rows, GL_RGBA, GL_UNSIGNED_BYTE,
                        pixelBytes().data() + static_cast<std::uint64_t>(y) * rowBytes);
        if (const GLenum code = glGetError(); code != GL_NO_ERROR) {
            failWithCode("RGBA texture transfer failed: ", code, name);
        }
    }

    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    applyAnisotropy(GL_TEXTURE_2D);
    if (const GLenum code = glGetError(); code != GL_NO_ERROR) failWithCode("RGBA texture setup failed: ", code, name);
    return name;
}

}  // namespace qv::render
