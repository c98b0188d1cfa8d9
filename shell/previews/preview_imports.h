#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

namespace qv::native {
struct NativeApp;
struct PreviewTexture;
}  // namespace qv::native
namespace qv::render {
struct PixelBuffer;
struct TableBitmap;
}  // namespace qv::render

namespace pcshell {

// The bitmap ids under which the panels draw the engine's preview renders.
inline constexpr std::int32_t kCapePreviewBitmap = -2000001;
inline constexpr std::int32_t kPreviewSlotBitmap = -2000100;  // minus the slot, 0 to 3
inline constexpr std::int32_t kPreviewCBitmap = -2000200;
inline constexpr std::int32_t kPreviewBBitmap = -2000300;
inline constexpr std::int32_t kPreviewABitmap = -2000400;

// One preview render as the UI sees it. The drawing platform cannot borrow a
// GL texture, so the image is the texture read back; it is read again only
// when the render's 16-byte key (texture, width, height, stamp) changes.
struct PreviewImage {
    std::shared_ptr<qv::render::PixelBuffer> pixels;
    std::array<std::int32_t, 4> key{};
    std::int32_t generation = 0;  // renders A, B and C only
    std::int64_t changes = 0;     // renders A, B and C only: grows whenever the image goes or is replaced
};

// The shell's imported preview renders: the cape preview, the four preview
// slots and renders A, B and C. Imports run on the UI thread with the
// engine's GL context current; `lookup` and `changes` may be asked from the
// drawing platform's threads, so the images are swapped under a small mutex.
class PreviewImports {
public:
    static constexpr int kSlots = 4;

    void importCape(qv::native::NativeApp* app);
    void importSlots(qv::native::NativeApp* app);
    void importA(qv::native::NativeApp* app);
    void importB(qv::native::NativeApp* app);
    void importC(qv::native::NativeApp* app);

    // Forgets slot 0 to 3's image, so that its next render is read anew.
    void dropSlot(int slot);

    // The current image under one of the reserved ids; false for any other id
    // and for a render without an image.
    bool lookup(std::int32_t bitmap, qv::render::TableBitmap& out) const;
    // The change counter of render A, B or C by its id; 0 for any other id.
    std::int64_t changes(std::int32_t bitmap) const;

    // Counters of the cape preview for the automation runner: images
    // rebuilt, and frames in which an image existed.
    std::int64_t imports = 0;
    std::int64_t presented = 0;
    // Textures read back over all renders (what a frame cost).
    std::int64_t readBacks = 0;

private:
    using Source = int (*)(qv::native::NativeApp*, qv::native::PreviewTexture&);

    void importGenerated(PreviewImage& image, Source source, qv::native::NativeApp* app);
    void drop(PreviewImage& image);
    void replace(PreviewImage& image, const qv::native::PreviewTexture& texture);
    const PreviewImage* imageOf(std::int32_t bitmap) const;

    mutable std::mutex mutex_;  // guards the images' pixels against `lookup`
    PreviewImage cape_;
    PreviewImage slots_[kSlots];
    PreviewImage a_;
    PreviewImage b_;
    PreviewImage c_;
};

// The texture's pixels as premultiplied BGRA rows, top row first (GL keeps the
// bottom row first); null when the size is not a bitmap size or the texture
// cannot be attached for reading. Leaves the framebuffer binding as it was.
std::shared_ptr<qv::render::PixelBuffer> readBackTexture(std::uint32_t texture, std::int32_t width,
                                                         std::int32_t height);

}  // namespace pcshell
