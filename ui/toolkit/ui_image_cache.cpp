#include "ui/toolkit/ui_image_cache.h"

#include <exception>

#include "assets/source/asset_source.h"
#include "ui/toolkit/canvas.h"
#include "ui/toolkit/paint.h"

namespace qv::ui {

namespace {

constexpr const char* kImageFolder = "live/ui/";

}  // namespace

UiImageCache::UiImageCache(const core::AssetSource* assets, Platform* platform) : assets_(assets), platform_(platform) {}

UiImageCache::~UiImageCache() { clear(); }

Bitmap UiImageCache::image(const std::string& name) {
    if (const auto found = images_.find(name); found != images_.end()) return found->second;
    Bitmap bitmap;
    if (assets_ != nullptr && platform_ != nullptr) {
        // A missing or broken picture draws as nothing; the name is not asked again.
        try {
            bitmap = platform_->decode(assets_->read(kImageFolder + name));
        } catch (const std::exception&) {
            bitmap = Bitmap{};
        }
    }
    images_.emplace(name, bitmap);
    return bitmap;
}

void UiImageCache::drawSprite(Canvas& canvas, const std::string& name, const RectF& rect) {
    const Bitmap bitmap = image(name);
    if (bitmap.handle == 0) return;
    const Paint paint(draw_list::kAntiAlias);
    canvas.drawBitmap(bitmap, nullptr, rect, &paint);
}

void UiImageCache::clear() {
    for (auto& [name, bitmap] : images_) {
        if (bitmap.handle != 0 && platform_ != nullptr) platform_->release(bitmap);
    }
    images_.clear();
}

}  // namespace qv::ui
