#include "testing/uiart/ui_art.h"

#include <cmath>
#include <cstdint>
#include <functional>

#include "testing/fixtures/image_writer.h"
#include "testing/fixtures/webp_writer.h"

namespace qv::testing {

namespace {

constexpr const char* kTextures = "live/ui/lumora/textures/";

using Shader = std::function<std::uint32_t(int x, int y)>;

std::string rgbaOf(int w, int h, const Shader& colorAt) {
    std::string out;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t c = colorAt(x, y);
            out += {static_cast<char>(c >> 16), static_cast<char>(c >> 8), static_cast<char>(c),
                    static_cast<char>(c >> 24)};
        }
    }
    return out;
}

std::string png(int w, int h, const Shader& colorAt) {
    return writePngRgba(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), rgbaOf(w, h, colorAt));
}

std::string webp(int w, int h, const Shader& colorAt) { return writeWebpLossless(w, h, rgbaOf(w, h, colorAt)); }

std::uint32_t mix(std::uint32_t a, std::uint32_t b, double t) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const double v = ((a >> shift) & 0xFF) * (1 - t) + ((b >> shift) & 0xFF) * t;
        out |= static_cast<std::uint32_t>(std::lround(v)) << shift;
    }
    return out;
}

// A button face: a 6-pixel border round a flat fill, so nine slices keep the
// border at any size.
std::string button(std::uint32_t fill) {
    return png(24, 24, [fill](int x, int y) {
        const bool border = x < 6 || y < 6 || x >= 18 || y >= 18;
        return border ? 0xFF3A3020u : fill;
    });
}

}  // namespace

std::vector<std::pair<std::string, std::string>> uiArt() {
    const std::string t = kTextures;
    std::vector<std::pair<std::string, std::string>> art;
    art.emplace_back(t + "launcher/background.webp",
                     webp(64, 36, [](int, int y) { return mix(0xFF101830, 0xFF301838, y / 35.0); }));
    art.emplace_back(t + "ui/frame.png", png(24, 24, [](int x, int y) {
                         const bool cornerX = x < 8 || x >= 16, cornerY = y < 8 || y >= 16;
                         if (cornerX && cornerY) return 0xFFE0B040u;
                         if (cornerX || cornerY) return 0xFF6A4A2Au;
                         return 0xC0101418u;
                     }));
    art.emplace_back(t + "ui/button_normal.png", button(0xFF5A4A30));
    art.emplace_back(t + "ui/button_hover.png", button(0xFF2E8B57));
    art.emplace_back(t + "ui/button_pressed.png", button(0xFF8B2E2E));
    art.emplace_back(t + "ui/button_disabled.png", button(0xFF505050));
    art.emplace_back(t + "ui/button_selected.png", button(0xFF2E4F8B));
    art.emplace_back(t + "ui/pattern.png",
                     png(8, 8, [](int x, int y) { return ((x / 4 + y / 4) % 2 == 0) ? 0xFF406080u : 0xFF203040u; }));
    art.emplace_back(t + "ui/logo.webp", webp(32, 32, [](int x, int y) {
                         const double d = std::hypot(x - 15.5, y - 15.5);
                         if (d < 9) return 0xFFF0D080u;
                         if (d < 15) return 0xFF805020u;
                         return 0x00000000u;
                     }));
    art.emplace_back(t + "ui/atlas.png", png(32, 16, [](int x, int y) {
                         if (x < 16) return y < 8 ? 0xFFD04040u : 0xFF902020u;
                         return y < 8 ? 0xFF4060D0u : 0xFF203090u;
                     }));
    // Named UI images read from live/ui/ by name: the notices' frame and buttons.
    art.emplace_back("live/ui/frame.png", png(24, 24, [](int x, int y) {
                         const bool edge = x < 3 || y < 3 || x >= 21 || y >= 21;
                         return edge ? 0xFFC0A060u : 0xF0182430u;
                     }));
    art.emplace_back("live/ui/button.png", button(0xFF4A3C28));
    art.emplace_back("live/ui/pressed.png", button(0xFF8B2E2E));
    art.emplace_back(t + "ui/itemicon_noimage.webp",
                     webp(16, 16, [](int x, int y) { return (x == y || x == 15 - y) ? 0xFFB0B0B0u : 0xFF404040u; }));
    return art;
}

}  // namespace qv::testing
