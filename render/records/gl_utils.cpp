#include "render/records/gl_utils.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>

#include "render/records/draw_state.h"
#include "render/records/live_player.h"

namespace qv::render {
namespace {

constexpr GLsizei kLogBytes = 4096;
// GL_EXT_texture_filter_anisotropic
constexpr GLenum kTextureMaxAnisotropy = 0x84FE;
constexpr GLenum kMaxTextureMaxAnisotropy = 0x84FF;
std::atomic<int> qualityLevel{0};

}  // namespace

void checkGlError(const char* operation) {
    const GLenum code = glGetError();
    if (code == GL_NO_ERROR) return;
    throw std::runtime_error(std::string(operation) + ": GL error " + std::to_string(static_cast<unsigned>(code)));
}

std::uint32_t compileShader(std::uint32_t type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    char log[kLogBytes] = {};
    glGetShaderInfoLog(shader, kLogBytes, nullptr, log);
    glDeleteShader(shader);
    throw std::runtime_error(log);
}

std::uint32_t linkProgram(const char* vertexSource, const char* fragmentSource) {
    const GLuint vertex = compileShader(GL_VERTEX_SHADER, vertexSource);
    GLuint fragment = 0;
    try {
        fragment = compileShader(GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        glDeleteShader(vertex);
        throw;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return program;
    char log[kLogBytes] = {};
    glGetProgramInfoLog(program, kLogBytes, nullptr, log);
    glDeleteProgram(program);
    throw std::runtime_error(log);
}

void PixelUnpackState::restore() const {
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, skipPixels);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, skipRows);
}

PixelUnpackState saveUnpackState() {
    PixelUnpackState state;
    GLint value = 0;
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &value);
    state.buffer = static_cast<std::uint32_t>(value);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &state.alignment);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &state.rowLength);
    glGetIntegerv(GL_UNPACK_SKIP_PIXELS, &state.skipPixels);
    glGetIntegerv(GL_UNPACK_SKIP_ROWS, &state.skipRows);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    return state;
}

int textureQualityLevel() {
    return qualityLevel.load();
}

void setTextureQualityLevel(int level) {
    qualityLevel.store(std::clamp(level, 0, 2));
}

void bindTextureCached(std::uint32_t target, std::uint32_t texture) {
    glBindTexture(target, texture);
    if (texture == 0) return;
    GlThreadState& state = GlThreadState::current();
    if (state.minLod.count(texture) != 0) return;
    const float bias = 2.0f - static_cast<float>(textureQualityLevel());
    glTexParameterf(target, GL_TEXTURE_MIN_LOD, bias);
    state.rememberMinLod(texture, bias);
}

void deleteTexture(GlName& name) {
    if (name != 0) glDeleteTextures(1, name.out());
    name = 0;
}

void deleteBuffer(GlName& name) {
    if (name != 0) glDeleteBuffers(1, name.out());
    name = 0;
}

void deleteVertexArray(GlName& name) {
    if (name != 0) glDeleteVertexArrays(1, name.out());
    name = 0;
}

void deleteProgram(GlName& name) {
    if (name != 0) {
        GlThreadState::current().programs.erase(name);
        glDeleteProgram(name);
    }
    name = 0;
}

void deleteFramebuffer(GlName& name) {
    if (name != 0) glDeleteFramebuffers(1, name.out());
    name = 0;
}

void deleteRenderbuffer(GlName& name) {
    if (name != 0) glDeleteRenderbuffers(1, name.out());
    name = 0;
}

void deleteTextures(GlNames& names) {
    if (!names.empty()) glDeleteTextures(static_cast<GLsizei>(names.size()), names.names().data());
    names.clear();
}

bool hasGlExtension(const char* name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* text = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (text != nullptr && std::strcmp(text, name) == 0) return true;
    }
    return false;
}

void applyAnisotropy(std::uint32_t target) {
    if (!hasGlExtension("GL_EXT_texture_filter_anisotropic") && !hasGlExtension("GL_ARB_texture_filter_anisotropic")) {
        return;
    }
    GLfloat maximum = 1.0f;
    glGetFloatv(kMaxTextureMaxAnisotropy, &maximum);
    const int level = textureFilterLevel.load();
    const GLfloat wanted = level == 2 ? 8.0f : level == 1 ? 2.0f : 1.0f;
    glTexParameterf(target, kTextureMaxAnisotropy, std::min(maximum, wanted));
}

}  // namespace qv::render
