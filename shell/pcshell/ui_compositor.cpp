#include "shell/pcshell/ui_compositor.h"

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>
#include <cairo.h>

#include <cstring>

namespace pcshell {
namespace {

constexpr const char* kVertexShader = R"(#version 300 es
in vec2 position;
out vec2 uv;
void main() {
    // The surface's first row is the top of the window.
    uv = vec2((position.x + 1.0) * 0.5, (1.0 - position.y) * 0.5);
    gl_Position = vec4(position, 0.0, 1.0);
})";

constexpr const char* kFragmentShader = R"(#version 300 es
precision mediump float;
uniform sampler2D ui;
in vec2 uv;
out vec4 colour;
void main() {
    colour = texture(ui, uv);
})";

constexpr float kQuad[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};

// Width x height x 4 bytes, within what a read or a scale may allocate.
bool sizeFits(std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0) return false;
    const std::int64_t bytes = std::int64_t{width} * std::int64_t{height} * 4;
    return bytes <= std::int64_t{1} << 30;
}

GLuint compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    if (shader == 0) return 0;
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// RGBA rows <-> Cairo's premultiplied ARGB32 words (bytes B, G, R, A).
cairo_surface_t* surfaceFromRgba(const std::vector<std::uint8_t>& rgba, std::int32_t width, std::int32_t height,
                                 cairo_format_t format) {
    cairo_surface_t* surface = cairo_image_surface_create(format, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* in = rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
        unsigned char* out = data + static_cast<std::ptrdiff_t>(y) * stride;
        for (std::int32_t x = 0; x < width; ++x, in += 4, out += 4) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = format == CAIRO_FORMAT_RGB24 ? 255 : in[3];
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

std::vector<std::uint8_t> rgbaFromSurface(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    std::uint8_t* out = rgba.data();
    for (int y = 0; y < height; ++y) {
        const unsigned char* in = data + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x, in += 4, out += 4) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = in[3];
        }
    }
    return rgba;
}

void clearToTransparent(cairo_surface_t* surface) {
    cairo_t* cr = cairo_create(surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_destroy(cr);
}

}  // namespace

UiCompositor::~UiCompositor() {
    // Without a current context the GL names are simply forgotten; the
    // shell's shutdown releases them while the context still is current.
    if (window_ != nullptr) cairo_surface_destroy(window_);
    if (raster_ != nullptr) cairo_surface_destroy(raster_);
}

void UiCompositor::release() {
    if (texture_ != 0) glDeleteTextures(1, &texture_);
    if (buffer_ != 0) glDeleteBuffers(1, &buffer_);
    if (vertexArray_ != 0) glDeleteVertexArrays(1, &vertexArray_);
    if (program_ != 0) glDeleteProgram(program_);
    texture_ = buffer_ = vertexArray_ = program_ = 0;
    if (window_ != nullptr) cairo_surface_destroy(window_);
    if (raster_ != nullptr) cairo_surface_destroy(raster_);
    window_ = raster_ = nullptr;
    width_ = height_ = 0;
}

bool UiCompositor::makeProgram() {
    const GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (vertex == 0 || fragment == 0) {
        if (vertex != 0) glDeleteShader(vertex);
        if (fragment != 0) glDeleteShader(fragment);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glBindAttribLocation(program, 0, "position");
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        glDeleteProgram(program);
        return false;
    }
    program_ = program;
    samplerLocation_ = glGetUniformLocation(program, "ui");
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof kQuad, kQuad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return vertexArray_ != 0 && buffer_ != 0;
}

bool UiCompositor::ensure(std::int32_t width, std::int32_t height) {
    if (!sizeFits(width, height)) return false;
    if (program_ == 0 && !makeProgram()) {
        release();
        return false;
    }
    if (width == width_ && height == height_ && texture_ != 0 && window_ != nullptr) return true;

    if (window_ != nullptr) cairo_surface_destroy(window_);
    if (raster_ != nullptr) cairo_surface_destroy(raster_);
    window_ = raster_ = nullptr;
    if (texture_ != 0) glDeleteTextures(1, &texture_);
    texture_ = 0;
    width_ = height_ = 0;

    window_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(window_) != CAIRO_STATUS_SUCCESS) {
        release();
        return false;
    }
    while (glGetError() != GL_NO_ERROR) {
    }
    glGenTextures(1, &texture_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, width, height, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (texture_ == 0 || glGetError() != GL_NO_ERROR) {
        release();
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

cairo_t* UiCompositor::beginUi() {
    if (window_ == nullptr) return nullptr;
    clearToTransparent(window_);
    return cairo_create(window_);
}

cairo_surface_t* UiCompositor::rasterLayer() {
    if (window_ == nullptr) return nullptr;
    if (raster_ == nullptr) {
        raster_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
        if (cairo_surface_status(raster_) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(raster_);
            raster_ = nullptr;
            return nullptr;
        }
    }
    clearToTransparent(raster_);
    return raster_;
}

void UiCompositor::composite() {
    if (window_ == nullptr || texture_ == 0) return;
    cairo_surface_flush(window_);
    const int stride = cairo_image_surface_get_stride(window_);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // Cairo's pixels are premultiplied
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, 0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, stride / 4);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                    cairo_image_surface_get_data(window_));
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glUseProgram(program_);
    glUniform1i(samplerLocation_, 0);
    glBindVertexArray(vertexArray_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    glUseProgram(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

void UiCompositor::flush(bool wait) {
    if (wait) {
        glFinish();
    } else {
        glFlush();
    }
}

std::vector<std::uint8_t> readWindowPixels(std::int32_t width, std::int32_t height) {
    if (!sizeFits(width, height)) return {};
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height));
    while (glGetError() != GL_NO_ERROR) {
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (glGetError() != GL_NO_ERROR) return {};
    std::vector<std::uint8_t> topDown(bottomUp.size());
    for (std::int32_t y = 0; y < height; ++y) {
        std::memcpy(topDown.data() + static_cast<std::size_t>(y) * row,
                    bottomUp.data() + static_cast<std::size_t>(height - 1 - y) * row, row);
    }
    return topDown;
}

std::vector<std::uint8_t> scaleRgba(const std::vector<std::uint8_t>& rgba, std::int32_t width, std::int32_t height,
                                    std::int32_t targetWidth, std::int32_t targetHeight) {
    if (!sizeFits(width, height) || !sizeFits(targetWidth, targetHeight)) return {};
    if (rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) return {};
    if (width == targetWidth && height == targetHeight) return rgba;
    cairo_surface_t* source = surfaceFromRgba(rgba, width, height, CAIRO_FORMAT_ARGB32);
    if (source == nullptr) return {};
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, targetWidth, targetHeight);
    std::vector<std::uint8_t> out;
    if (cairo_surface_status(target) == CAIRO_STATUS_SUCCESS) {
        cairo_t* cr = cairo_create(target);
        cairo_scale(cr, static_cast<double>(targetWidth) / width, static_cast<double>(targetHeight) / height);
        cairo_set_source_surface(cr, source, 0, 0);
        cairo_pattern_t* pattern = cairo_get_source(cr);
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        out = rgbaFromSurface(target);
    }
    cairo_surface_destroy(target);
    cairo_surface_destroy(source);
    return out;
}

bool writePngFile(const std::string& path, const std::vector<std::uint8_t>& rgba, std::int32_t width,
                  std::int32_t height) {
    if (!sizeFits(width, height)) return false;
    if (rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) return false;
    cairo_surface_t* surface = surfaceFromRgba(rgba, width, height, CAIRO_FORMAT_RGB24);
    if (surface == nullptr) return false;
    const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

}  // namespace pcshell
