#pragma once

#include <cstdint>

#include "render/records/gl_name.h"

namespace qv::render {

// Throws std::runtime_error "<operation>: GL error <code>" when the GL error
// state holds a code; reads only the first pending code.
void checkGlError(const char* operation);
// A compiled shader; on failure the shader is deleted and the driver's log is
// the whole error message.
std::uint32_t compileShader(std::uint32_t type, const char* source);
// A linked program from two sources; its shaders are deleted either way, and a
// failed link deletes the program and throws with the driver's log.
std::uint32_t linkProgram(const char* vertexSource, const char* fragmentSource);

// The five values that govern how GL reads client pixels.
struct PixelUnpackState {
    std::uint32_t buffer = 0;
    std::int32_t alignment = 4;
    std::int32_t rowLength = 0;
    std::int32_t skipPixels = 0;
    std::int32_t skipRows = 0;

    void restore() const;
};

// Captures the unpack state, then sets the plain one: no buffer, alignment 1,
// no row length or skips.
PixelUnpackState saveUnpackState();

// Restores the captured unpack state on every exit of a scope.
class UnpackStateGuard {
public:
    UnpackStateGuard() : saved_(saveUnpackState()) {}
    ~UnpackStateGuard() { saved_.restore(); }
    UnpackStateGuard(const UnpackStateGuard&) = delete;
    UnpackStateGuard& operator=(const UnpackStateGuard&) = delete;

private:
    PixelUnpackState saved_;
};

// The texture quality level (0..2) that sets the minimum level of detail.
int textureQualityLevel();
void setTextureQualityLevel(int level);

// Binds a 2D or cube texture; the first bind of a name on this thread sets its
// GL_TEXTURE_MIN_LOD to 2 - the texture quality level.
void bindTextureCached(std::uint32_t target, std::uint32_t texture);

// Deletes the object when the name is not 0 and leaves 0 (programs leave the
// thread's program cache first). GL thread only.
void deleteTexture(GlName& name);
void deleteBuffer(GlName& name);
void deleteVertexArray(GlName& name);
void deleteProgram(GlName& name);
void deleteFramebuffer(GlName& name);
void deleteRenderbuffer(GlName& name);
// Deletes a list of textures in one call and empties it.
void deleteTextures(GlNames& names);

// True when the current context lists the extension (walked afresh each call).
bool hasGlExtension(const char* name);
// Sets the maximum anisotropy of the texture bound to target from the global
// texture filter level (2: 8x, 1: 2x, else 1x), capped by the context.
void applyAnisotropy(std::uint32_t target);

}  // namespace qv::render
