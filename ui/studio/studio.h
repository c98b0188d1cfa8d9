#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/json/value.h"
#include "prefs/studio_error/studio_error.h"
#include "ui/toolkit/fnv_hash.h"
#include "ui/toolkit/platform.h"
#include "ui/toolkit/rect.h"

namespace qv::core {
class AssetSource;
}

namespace qv::ui {

class Canvas;
class ClassicSkin;
struct Paint;
struct Shader;

// The registry of authored screens. A screen is a layout and a texts file
// under live/ui/, listed with its contract in "live/ui/studio-index.json";
// panels ask for screens by id and draw them through views. Screens are
// cached for the Studio's life, and so are the pictures their sprites use.
//
// Threads: `screen`, `image` and `clampShader` hold the recursive mutex for
// their whole run (loading a screen loads pictures, hence recursive); the
// live preview takes the same mutex to swap screens and pictures. The index
// is written only while the Studio is built and read without the lock after.
class Studio {
public:
    struct Shape;
    struct Sprite;
    struct Widget;
    class Screen;
    using ImageTable = std::unordered_map<std::string, Bitmap, Fnv1aHash, std::equal_to<>>;

    // `source` gives the index, layouts, texts and pictures; `base` the
    // shipped copy of the index whose screens and contract sections fill what
    // the main index lacks. Neither is owned; both must outlive the Studio.
    // Throws StudioError.
    Studio(const core::AssetSource& source, const core::AssetSource& base, Platform& drawing);
    Studio(const Studio&) = delete;
    Studio& operator=(const Studio&) = delete;
    ~Studio();

    // The cached screen, or the screen loaded now (its sprites' pictures
    // loaded too when asked, unless the screen's adapter is "uif").
    std::shared_ptr<Screen> screen(const std::string& id, bool preloadImages = false);
    // The JSON document at `path`; any failure becomes
    // StudioError "UI Studio: <path>: <cause>".
    core::json::Value readJson(const std::string& path) const;
    // The picture of a texture name, through "textureAliases" and the cache
    // (or only the prepared table while one is installed). A failed look-up
    // caches nothing.
    Bitmap image(const std::string& texture);
    // Installs a table of prepared pictures for the length of one drawing
    // (null removes it); returns the table it replaced. Under the mutex.
    const ImageTable* setPrepared(const ImageTable* table);

    const core::AssetSource& source() const { return source_; }
    Platform& drawing() const { return drawing_; }
    std::recursive_mutex& mutex() const { return mutex_; }
    std::size_t cachedImages() const;

    core::json::Value index;
    int generation = 0;
    std::string platform = "pc";

    // ---- rules shared by the whole runtime

    // 1 to 239 characters of [a-zA-Z0-9_./ -], no leading or trailing "/",
    // no ".." and no "//".
    static bool isSafeTexturePath(std::string_view path);
    // "#" + hexadecimal digits (an optional sign first), the low 32 bits as
    // 0xAARRGGBB; StudioError "UI Studio: renk " + text otherwise.
    static std::uint32_t parseColor(const std::string& text);
    // The float array rule: exactly as many finite numbers as `defaults`
    // holds, or the defaults when the member is not an array.
    static std::vector<float> readFloats(const core::json::Value& object, std::string_view key,
                                         std::vector<float> defaults);
    // The map's entry for a state, the empty name meaning "normal".
    template <typename Map>
    static typename Map::const_iterator stateStyle(const Map& map, const std::string& state) {
        return map.find(state.empty() ? std::string("normal") : state);
    }
    // The widget is visible and so is every parent up the chain.
    static bool widgetVisible(const Screen& screen, const Widget& widget);

    // ---- drawing of authored widgets

    // The state to draw: an interactive widget registers its hit area (mapped
    // into `rect`) with the canvas's hit tracker and is drawn "hover" when it
    // is the region under the pointer and the state is empty or "normal".
    static std::string effectiveState(Studio& studio, Canvas& canvas, const Screen& screen, const Widget& widget,
                                      const RectF& rect, const std::string& state);
    // Records a sprite into the destination (stretched, tiled, contained,
    // edge-clamped or nine-sliced, mirrored when flipped). `extra` carries
    // colour-filter fields copied into the drawing paint.
    static void drawSprite(Studio& studio, Canvas& canvas, const Sprite* sprite, const RectF& dest, const Paint* extra);
    // The edge-clamping shader of a sprite, cached with it (under the mutex).
    static std::shared_ptr<Shader> clampShader(Studio& studio, const Sprite& sprite, const Bitmap& bitmap,
                                               const RectF& source, const RectF& dest);
    // A state's contour: an outline in the contour's "color" and "width"
    // following the shape, drawn only when the sprite's picture exists.
    static void drawContour(Studio& studio, Canvas& canvas, const Sprite* sprite, const RectF& rect,
                            const core::json::Value& contour, const Shape* shape);
    // A widget's text fitted into a target (uniform: scaled by the vertical
    // factor, the text rectangle widened so glyphs keep their shape).
    static void drawWidgetText(Studio& studio, Canvas& canvas, const Screen& screen, const Widget& widget,
                               const RectF& target, const std::string& text, std::uint32_t color,
                               const std::string& state, bool uniform);
    // One image node of a legacy layout description, drawn from the skin's pictures.
    static void drawImageNode(ClassicSkin& skin, Paint& paint, Canvas& canvas, const core::json::Value& node);

private:
    void mergeBundledContracts(const core::json::Value& bundled);

    const core::AssetSource& source_;
    const core::AssetSource& base_;
    Platform& drawing_;
    mutable std::recursive_mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<Screen>, Fnv1aHash, std::equal_to<>> screens_;
    ImageTable images_;
    const ImageTable* prepared_ = nullptr;
};

}  // namespace qv::ui
