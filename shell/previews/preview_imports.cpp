#include "shell/previews/preview_imports.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "bridge/world/preview_natives.h"
#include "ui/toolkit/cairo/pixels.h"

namespace pcshell {
namespace {

std::array<std::int32_t, 4> keyOf(const qv::native::PreviewTexture& texture) {
    return {static_cast<std::int32_t>(texture.texture), texture.width, texture.height, texture.stamp};
}

int slotSource(qv::native::NativeApp* app, int slot, qv::native::PreviewTexture& out) {
    return app != nullptr ? qv::native::previewSlotTexture(app, slot, out) : 0;
}

}  // namespace

std::shared_ptr<qv::render::PixelBuffer> readBackTexture(std::uint32_t texture, std::int32_t width,
                                                         std::int32_t height) {
    if (texture == 0) return nullptr;
    std::shared_ptr<qv::render::PixelBuffer> pixels = qv::render::allocatePixels(width, height);
    if (!pixels) return nullptr;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels->data.get());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glDeleteFramebuffers(1, &framebuffer);
    if (!complete) return nullptr;

    // GL's rows run bottom first in RGBA byte order, the drawing platform's
    // top first as native-endian premultiplied ARGB words; the engine renders
    // premultiplied already, so only the channels and the rows move.
    std::uint8_t* bytes = pixels->data.get();
    for (std::size_t at = 0; at < pixels->byteSize(); at += 4) {
        const std::uint32_t word = (std::uint32_t{bytes[at + 3]} << 24) | (std::uint32_t{bytes[at]} << 16) |
                                   (std::uint32_t{bytes[at + 1]} << 8) | bytes[at + 2];
        std::memcpy(bytes + at, &word, sizeof word);
    }
    const std::size_t stride = pixels->stride();
    for (std::int32_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(bytes + stride * static_cast<std::size_t>(top), bytes + stride * static_cast<std::size_t>(top + 1),
                         bytes + stride * static_cast<std::size_t>(bottom));
    }
    pixels->generation.fetch_add(1);
    return pixels;
}

void PreviewImports::drop(PreviewImage& image) {
    if (image.pixels || image.generation != 0) ++image.changes;
    std::lock_guard<std::mutex> hold(mutex_);
    image.pixels.reset();
    image.generation = 0;
    image.key = {};
}

void PreviewImports::replace(PreviewImage& image, const qv::native::PreviewTexture& texture) {
    std::shared_ptr<qv::render::PixelBuffer> pixels = readBackTexture(texture.texture, texture.width, texture.height);
    ++readBacks;
    std::lock_guard<std::mutex> hold(mutex_);
    image.pixels = std::move(pixels);
    image.key = keyOf(texture);
}

void PreviewImports::importGenerated(PreviewImage& image, Source source, qv::native::NativeApp* app) {
    qv::native::PreviewTexture texture;
    if (app == nullptr || source(app, texture) == 0) {
        drop(image);
        return;
    }
    if (texture.generation != image.generation) {
        image.generation = texture.generation;
        ++image.changes;
    }
    if (image.pixels && keyOf(texture) == image.key) return;
    drop(image);
    replace(image, texture);
    image.generation = texture.generation;
}

void PreviewImports::importA(qv::native::NativeApp* app) { importGenerated(a_, &qv::native::previewTextureA, app); }

void PreviewImports::importB(qv::native::NativeApp* app) { importGenerated(b_, &qv::native::previewTextureB, app); }

void PreviewImports::importC(qv::native::NativeApp* app) { importGenerated(c_, &qv::native::previewTextureC, app); }

void PreviewImports::importSlots(qv::native::NativeApp* app) {
    for (int slot = 0; slot < kSlots; ++slot) {
        PreviewImage& image = slots_[slot];
        qv::native::PreviewTexture texture;
        if (slotSource(app, slot, texture) == 0) {
            dropSlot(slot);
            continue;
        }
        if (image.pixels && keyOf(texture) == image.key) continue;
        replace(image, texture);
    }
}

void PreviewImports::dropSlot(int slot) {
    if (slot < 0 || slot >= kSlots) return;
    std::lock_guard<std::mutex> hold(mutex_);
    slots_[slot].pixels.reset();
    slots_[slot].key = {};
}

void PreviewImports::importCape(qv::native::NativeApp* app) {
    qv::native::PreviewTexture texture;
    if (app == nullptr || !qv::native::gpuReadbackStats(app, texture)) {
        std::lock_guard<std::mutex> hold(mutex_);
        cape_.pixels.reset();
        cape_.key = {};
        return;
    }
    if (!cape_.pixels || keyOf(texture) != cape_.key) {
        replace(cape_, texture);
        ++imports;
    }
    if (cape_.pixels) ++presented;
}

const PreviewImage* PreviewImports::imageOf(std::int32_t bitmap) const {
    switch (bitmap) {
    case kCapePreviewBitmap: return &cape_;
    case kPreviewABitmap: return &a_;
    case kPreviewBBitmap: return &b_;
    case kPreviewCBitmap: return &c_;
    default: break;
    }
    const std::int32_t slot = kPreviewSlotBitmap - bitmap;
    return slot >= 0 && slot < kSlots ? &slots_[slot] : nullptr;
}

bool PreviewImports::lookup(std::int32_t bitmap, qv::render::TableBitmap& out) const {
    const PreviewImage* image = imageOf(bitmap);
    if (image == nullptr) return false;
    std::lock_guard<std::mutex> hold(mutex_);
    if (!image->pixels) return false;
    out.pixels = image->pixels;
    out.width = image->pixels->width;
    out.height = image->pixels->height;
    return true;
}

std::int64_t PreviewImports::changes(std::int32_t bitmap) const {
    if (bitmap != kPreviewABitmap && bitmap != kPreviewBBitmap && bitmap != kPreviewCBitmap) return 0;
    return imageOf(bitmap)->changes;
}

}  // namespace pcshell
