#include "render/records/dds.h"

#include <GLES3/gl3.h>

#include <cstring>

#include "render/records/gl_utils.h"

namespace qv::render {
namespace {

constexpr std::size_t kHeaderBytes = 128;
constexpr std::size_t kDx10HeaderBytes = 148;
constexpr std::uint32_t kHeaderSize = 124;
constexpr std::uint32_t kPixelFormatSize = 32;
constexpr std::uint32_t kMaxSide = 4096;
constexpr std::uint32_t kMaxLevels = 13;
constexpr std::size_t kOffsetHeaderSize = 4;
constexpr std::size_t kOffsetHeight = 12;
constexpr std::size_t kOffsetWidth = 16;
constexpr std::size_t kOffsetMipCount = 28;
constexpr std::size_t kOffsetPixelFormatSize = 76;
constexpr std::size_t kOffsetFourCc = 84;
constexpr std::size_t kOffsetCaps2 = 112;
constexpr std::uint32_t kDxgiBc7Unorm = 98;
constexpr std::uint32_t kDimensionTexture2D = 3;

constexpr const char* kExtensionDxt1 = "GL_EXT_texture_compression_dxt1";
constexpr const char* kExtensionDxt5 = "GL_ANGLE_texture_compression_dxt5";
constexpr const char* kExtensionBptc = "GL_EXT_texture_compression_bptc";

std::uint32_t u32At(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    return static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 16 | static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

bool fourCcIs(const std::vector<std::uint8_t>& bytes, const char* code) {
    return std::memcmp(bytes.data() + kOffsetFourCc, code, 4) == 0;
}

}  // namespace

CompressedTexture parseDds(const std::vector<std::uint8_t>& file) {
    CompressedTexture unusable;
    if (file.size() < kHeaderBytes || std::memcmp(file.data(), "DDS ", 4) != 0) return unusable;
    if (u32At(file, kOffsetHeaderSize) != kHeaderSize || u32At(file, kOffsetPixelFormatSize) != kPixelFormatSize ||
        u32At(file, kOffsetCaps2) != 0) {
        return unusable;
    }
    const std::uint32_t width = u32At(file, kOffsetWidth);
    const std::uint32_t height = u32At(file, kOffsetHeight);
    std::uint32_t levelCount = u32At(file, kOffsetMipCount);
    if (levelCount < 2) levelCount = 1;
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || levelCount > kMaxLevels) return unusable;

    CompressedTexture result;
    std::uint64_t blockBytes = 0;
    std::uint64_t offset = kHeaderBytes;
    if (fourCcIs(file, "DXT1")) {
        result.format = kFormatDxt1;
        result.extension = kExtensionDxt1;
        blockBytes = 8;
    } else if (fourCcIs(file, "DXT5")) {
        result.format = kFormatDxt5;
        result.extension = kExtensionDxt5;
        blockBytes = 16;
    } else if (fourCcIs(file, "DX10")) {
        if (file.size() < kDx10HeaderBytes || u32At(file, 128) != kDxgiBc7Unorm || u32At(file, 132) != kDimensionTexture2D ||
            u32At(file, 136) != 0 || u32At(file, 140) != 1) {
            return unusable;
        }
        result.format = kFormatBc7;
        result.extension = kExtensionBptc;
        blockBytes = 16;
        offset = kDx10HeaderBytes;
    } else {
        return unusable;
    }

    std::uint32_t levelWidth = width;
    std::uint32_t levelHeight = height;
    for (std::uint32_t level = 0; level < levelCount; ++level) {
        if (level > 0 && levelWidth == 1 && levelHeight == 1) return unusable;  // more levels than the chain has
        if (level > 0) {
            levelWidth = levelWidth > 1 ? levelWidth / 2 : 1;
            levelHeight = levelHeight > 1 ? levelHeight / 2 : 1;
        }
        const std::uint64_t size =
            blockBytes * ((static_cast<std::uint64_t>(levelHeight) + 3) / 4) * ((static_cast<std::uint64_t>(levelWidth) + 3) / 4);
        if (size > file.size() - offset) return unusable;
        result.levels.push_back({levelWidth, levelHeight, offset, size});
        offset += size;
        result.payloadBytes += size;
    }
    if (offset != file.size()) return unusable;
    result.width = width;
    result.height = height;
    return result;
}

bool CompressedTexture::isSupportedBy(const std::vector<const char*>& extensions) const {
    if (format == 0 || levels.empty()) return false;
    const bool s3tc = format == kFormatDxt1 || format == kFormatDxt5;
    for (const char* name : extensions) {
        if (name == nullptr) continue;
        if (extension != nullptr && std::strcmp(name, extension) == 0) return true;
        if (s3tc && (std::strcmp(name, "GL_EXT_texture_compression_s3tc") == 0 || std::strcmp(name, "GL_S3_s3tc") == 0)) {
            return true;
        }
    }
    return false;
}

bool CompressedTexture::isSupported() const {
    if (format == 0 || levels.empty()) return false;
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    std::vector<const char*> names;
    names.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
    for (GLint i = 0; i < count; ++i) {
        names.push_back(reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i))));
    }
    return isSupportedBy(names);
}

std::uint32_t uploadCompressedTexture(const CompressedTexture& texture, const std::vector<std::uint8_t>& file) {
    if (!texture.isSupported()) return 0;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (maxSize <= 0 || static_cast<std::uint32_t>(maxSize) < texture.width ||
        static_cast<std::uint32_t>(maxSize) < texture.height) {
        return 0;
    }
    for (const CompressedTexture::Level& level : texture.levels) {
        if (level.offset > file.size() || level.size > file.size() - level.offset) return 0;
    }
    UnpackStateGuard unpack;
    // Codes left by earlier calls are not this upload's; a lost context keeps
    // answering, so the drain is bounded.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0) return 0;
    glBindTexture(GL_TEXTURE_2D, name);
    GLint index = 0;
    for (const CompressedTexture::Level& level : texture.levels) {
        glCompressedTexImage2D(GL_TEXTURE_2D, index++, texture.format, static_cast<GLsizei>(level.width),
                               static_cast<GLsizei>(level.height), 0, static_cast<GLsizei>(level.size),
                               file.data() + level.offset);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(texture.levels.size()) - 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &name);
        return 0;
    }
    return name;
}

void probeBptcSurface(std::uint8_t& bptcSupported, const void* bc7Data) {
    if (bc7Data == nullptr) return;
    CompressedTexture probe;
    probe.format = kFormatBc7;
    probe.extension = kExtensionBptc;
    probe.levels.push_back({});
    bptcSupported = probe.isSupported() ? 1 : 0;
}

}  // namespace qv::render
