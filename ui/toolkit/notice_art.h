#pragma once

#include <string>

#include "core/json/value.h"

namespace qv::core {
class AssetSource;
}

namespace qv::ui {

class Canvas;
class UiImageCache;

// The art of the message notices, read once from "live/login-controls.json":
// the member "message" holds "images", each a texture region ("texture",
// "uv" as fractions) drawn onto a rectangle ("region" with integer edges).
// Any read or parse failure throws std::runtime_error with `missingText`
// ("Login control assets missing" for the login's file); trailing data after
// the document counts as a failure.
class ControlArt {
public:
    ControlArt(const core::AssetSource& assets, const std::string& path);

    const core::json::Value& document() const { return document_; }

private:
    core::json::Value document_;
};

// Draws the images of the notice art into the canvas. JSON faults are the
// JSON library's errors ("JSONObject[images] not found." ...); an image that
// cannot be loaded is std::runtime_error "Message texture missing".
void drawNoticeArt(const core::json::Value& art, Canvas& canvas, UiImageCache& images);

}  // namespace qv::ui
