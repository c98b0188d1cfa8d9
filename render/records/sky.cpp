#include "render/records/sky.h"

#include <GLES3/gl3.h>

#include <stdexcept>
#include <utility>

#include "render/records/gl_utils.h"
#include "render/records/gpu_records.h"

namespace qv::render {
namespace {

constexpr std::uint8_t kSkyChannels = 4;

}  // namespace

SkyTextureHeader checkSkyTexture(std::span<const std::uint8_t> file, const char* boundsMessage) {
    if (file.size() < kSkyTextureHeaderBytes) throw std::runtime_error("Own sky texture header");
    SkyTextureHeader header;
    header.width = std::uint32_t(file[0]) | std::uint32_t(file[1]) << 8;
    header.height = std::uint32_t(file[2]) | std::uint32_t(file[3]) << 8;
    const std::uint8_t channels = file[4];
    const auto side = [](std::uint32_t value) { return value >= 1 && value <= kMaxSkyTextureSide; };
    if (!side(header.width) || !side(header.height) || channels != kSkyChannels ||
        file.size() != std::uint64_t(header.width) * header.height * 4 + kSkyTextureHeaderBytes) {
        throw std::runtime_error(boundsMessage);
    }
    return header;
}

std::uint32_t uploadSkyTexture(std::span<const std::uint8_t> file, bool repeat) {
    const SkyTextureHeader header = checkSkyTexture(file, "Own full-color sky texture bounds");
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    {
        UnpackStateGuard unpack;  // alignment 1 for the rows, the previous state afterwards
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(header.width), GLsizei(header.height), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, file.data() + kSkyTextureHeaderBytes);
    }
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return name;
}

void uploadSky(SkyGpu& textures, const SkyCatalog& catalog, bool publish) {
    SkySchedule schedule = catalog.schedule;
    std::array<GLuint, 7> fresh{};
    try {
        for (std::size_t slot = 0; slot < fresh.size(); ++slot) {
            fresh[slot] = uploadSkyTexture(catalog.files[slot], slot < kRepeatingSkyTextures);
        }
        checkGlError("own full-color sky upload");
    } catch (...) {
        glDeleteTextures(GLsizei(fresh.size()), fresh.data());
        throw;
    }
    std::array<GLuint, 7> old{};
    for (std::size_t slot = 0; slot < old.size(); ++slot) old[slot] = textures.textures[slot];
    glDeleteTextures(GLsizei(old.size()), old.data());
    for (std::size_t slot = 0; slot < fresh.size(); ++slot) textures.textures[slot] = fresh[slot];
    if (publish) {
        PublishedSkySchedule& published = skySchedule();
        published.schedule = std::move(schedule);
        published.active = nullptr;
        published.present = true;
    }
    textures.uploaded = true;
    textures.id = -1;
}

PublishedSkySchedule& skySchedule() {
    static PublishedSkySchedule published;
    return published;
}

}  // namespace qv::render
