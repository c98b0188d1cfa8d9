#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "testing/fonts/fonts.h"
#include "ui/toolkit/cairo/cairo_platform.h"
#include "ui/toolkit/cairo/gpu_draw_list_pass.h"

// The first byte picks the target (even: a platform bitmap, odd: the window
// pass with the glyph atlas); the rest is the draw list. A bad list may only
// fail with std::runtime_error (the window pass swallows it).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static qv::render::CairoPlatform platform(
        [](const std::string& name) { return qv::testing::installedFont(name); },
        [](const std::string& path) { return qv::testing::installedGameFont(path); });
    static const qv::ui::Bitmap icon = platform.createBitmap(16, 16);
    if (size == 0) return 0;
    (void)icon;
    const std::vector<std::uint8_t> list(data + 1, data + size);
    if (data[0] % 2 == 0) {
        qv::ui::Bitmap target = platform.createBitmap(64, 48);
        try {
            platform.render(target, list);
        } catch (const std::runtime_error&) {
        }
        platform.release(target);
        return 0;
    }
    cairo_surface_t* window = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 48);
    cairo_t* cr = cairo_create(window);
    qv::render::GpuDrawListPass pass;
    pass.run(platform.replayer(), cr, &list);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) __builtin_trap();
    cairo_destroy(cr);
    cairo_surface_destroy(window);
    return 0;
}
