#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ui/toolkit/fnv_hash.h"
#include "ui/toolkit/platform.h"

namespace qv::ui {
struct Paint;
}

namespace qv::render {

class FontFace;

// What text shaping and font choice read of a paint.
struct TextStyle {
    std::string_view family;
    bool bold = false;
    bool fakeBold = false;
    float size = 12.0f;
    float scaleX = 1.0f;
    float skewX = 0.0f;

    static TextStyle of(const ui::Paint& paint);
};

// One positioned glyph, relative to the text origin (y down from the baseline).
struct GlyphPos {
    FontFace* face = nullptr;
    std::uint16_t glyph = 0;
    float x = 0;
    float y = 0;
};

struct ShapedText {
    std::vector<GlyphPos> glyphs;  // left to right
    // One per UTF-16 unit: each cluster's advance sits on its first unit.
    std::vector<float> advances;
    float width = 0;
};

// The text of the UI as UTF-16, with the drawing model's rules for bad
// UTF-8: an overlong, surrogate or out-of-range sequence and every stray byte
// become U+FFFD and consume one byte.
std::u16string toUtf16(std::string_view utf8);

// Font families, loaded faces and the shaping cache of the drawing platform.
//
// Callable from any thread: every request runs under one recursive mutex,
// font loading included, so a file is loaded at most once (recursive because
// shaping resolves faces while it holds it). Faces live until the manager is
// destroyed.
class FontManager {
public:
    using Loader = std::function<std::string(const std::string& name)>;

    struct Typeface {
        FontFace* face = nullptr;
        bool fakeBold = false;
    };

    // `fontLoader` serves font files by plain name ("Roboto-Regular.ttf"),
    // `assetFontLoader` game-asset paths ("live/ui/fonts/tahoma.bin"). Either
    // answers an empty string for a file it cannot give.
    FontManager(Loader fontLoader, Loader assetFontLoader);
    ~FontManager();
    FontManager(const FontManager&) = delete;
    FontManager& operator=(const FontManager&) = delete;

    Typeface typefaceFor(const TextStyle& style);
    FontFace* loadFace(const std::string& name, bool fromAssets);

    // Cached shaping of the text in the style (a copy of the cached result).
    ShapedText shape(std::u16string_view text, const TextStyle& style);
    float measureText(std::string_view utf8, const TextStyle& style);
    int breakText(std::string_view utf8, bool forwards, float maxWidth, const TextStyle& style, float* measuredWidth);
    ui::FontMetrics fontMetrics(const TextStyle& style);

    std::size_t shapingCacheSize() const;
    // The shaping cache is emptied when a new result would make it larger than this.
    static constexpr std::size_t kShapingCacheLimit = 16384;

private:
    ShapedText shapeUncached(std::u16string_view text, const TextStyle& style);

    Loader fontLoader_;
    Loader assetFontLoader_;
    mutable std::recursive_mutex mutex_;
    std::map<std::string, std::unique_ptr<FontFace>> faces_;
    std::unordered_map<std::string, ShapedText, ui::Fnv1aHash, std::equal_to<>> shapingCache_;
};

}  // namespace qv::render
