#include "ui/toolkit/notice_art.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "assets/source/asset_source.h"
#include "core/json/reader.h"
#include "ui/toolkit/canvas.h"
#include "ui/toolkit/paint.h"
#include "ui/toolkit/ui_image_cache.h"

namespace qv::ui {
namespace {

constexpr std::size_t kUvValues = 4;

// A number, or a string that holds one; anything else counts as 0.
double uvValue(const core::json::Value& value) {
    if (value.type == core::json::Type::Number) return value.number;
    if (value.type == core::json::Type::String) {
        char* end = nullptr;
        const double parsed = std::strtod(value.text.c_str(), &end);
        return end != value.text.c_str() ? parsed : 0.0;
    }
    return 0.0;
}

float sourceEdge(double fraction, std::int32_t size) {
    const double product = fraction * size;
    return std::isnan(product) ? 0.0f : static_cast<float>(std::floor(product + 0.5));
}

}  // namespace

ControlArt::ControlArt(const core::AssetSource& assets, const std::string& path) {
    const std::string missing =
        path == "live/login-controls.json" ? "Login control assets missing" : "Character controls missing";
    try {
        document_ = core::json::parseText(assets.read(path));
    } catch (const std::exception&) {
        throw std::runtime_error(missing);
    }
}

void drawNoticeArt(const core::json::Value& art, Canvas& canvas, UiImageCache& images) {
    const core::json::Value& message = art.getObject("message");
    const core::json::Value& list = message.getArray("images");
    for (const core::json::Value& image : list.elements) {
        const core::json::Value& region = image.getObject("region");
        const std::string texture = image.getString("texture");
        const Bitmap bitmap = images.image(texture);
        if (bitmap.handle == 0) throw std::runtime_error("Message texture missing");
        const core::json::Value& uv = image.getArray("uv");
        if (uv.elements.size() < kUvValues) throw std::out_of_range("vector");
        const RectF source{sourceEdge(uvValue(uv.elements[0]), bitmap.width),
                           sourceEdge(uvValue(uv.elements[1]), bitmap.height),
                           sourceEdge(uvValue(uv.elements[2]), bitmap.width),
                           sourceEdge(uvValue(uv.elements[3]), bitmap.height)};
        const std::int32_t bottom = region.getInt("bottom");
        const std::int32_t right = region.getInt("right");
        const std::int32_t top = region.getInt("top");
        const std::int32_t left = region.getInt("left");
        const Paint paint(draw_list::kAntiAlias);
        canvas.drawBitmap(bitmap, &source, RectF(static_cast<float>(left), static_cast<float>(top),
                                                 static_cast<float>(right), static_cast<float>(bottom)),
                          &paint);
    }
}

}  // namespace qv::ui
