#pragma once

#include <string>
#include <unordered_map>

#include "ui/toolkit/fnv_hash.h"
#include "ui/toolkit/paint.h"
#include "ui/toolkit/ui_image_cache.h"

namespace qv::ui {

// The text paint of a panel with a cache of measured widths, and the panel's
// named UI images. The paint starts with flags 3, opaque black, stroke miter
// 4 and text size 12. UI thread only.
class MeasuredPaint {
public:
    MeasuredPaint(const core::AssetSource* assets, Platform* platform);

    // The width of a text in the current paint, cached per size, family and text.
    float measure(const std::string& text);

    Paint paint;
    UiImageCache images;

private:
    Platform* platform_;
    std::unordered_map<std::string, float, Fnv1aHash, std::equal_to<>> widths_;
};

}  // namespace qv::ui
