#pragma once

#include <string>
#include <unordered_map>

#include "ui/toolkit/fnv_hash.h"
#include "ui/toolkit/platform.h"
#include "ui/toolkit/rect.h"

namespace qv::core {
class AssetSource;
}

namespace qv::ui {

class Canvas;

// UI images by file name ("button.png"), read from "live/ui/" through the
// asset source and decoded by the drawing platform on first use, then kept
// by name. An image that cannot be loaded has handle 0 and draws nothing.
// UI thread only.
class UiImageCache {
public:
    UiImageCache(const core::AssetSource* assets, Platform* platform);
    ~UiImageCache();
    UiImageCache(const UiImageCache&) = delete;
    UiImageCache& operator=(const UiImageCache&) = delete;

    Bitmap image(const std::string& name);
    // The image stretched over the rectangle; nothing when it is missing.
    void drawSprite(Canvas& canvas, const std::string& name, const RectF& rect);
    // Releases every cached image through the platform and empties the cache.
    void clear();

private:
    const core::AssetSource* assets_;
    Platform* platform_;
    std::unordered_map<std::string, Bitmap, Fnv1aHash, std::equal_to<>> images_;
};

}  // namespace qv::ui
