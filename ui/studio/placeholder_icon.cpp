#include "ui/studio/placeholder_icon.h"

#include "ui/studio/studio_view.h"
#include "ui/studio/studio_widget.h"
#include "ui/toolkit/canvas.h"
#include "ui/toolkit/paint.h"
#include "ui/toolkit/picture_loaders.h"

namespace qv::ui {

void drawPlaceholderIcon(StudioView& view, Canvas& canvas, const Studio::Widget& widget, const IconLoader& loader,
                         std::int64_t key, bool crossFailed) {
    const bool placeholder = !widget.shape && (!widget.sprite || widget.sprite->texture == kPlaceholderIconTexture);
    if (!placeholder || key == 0) {
        view.drawById(canvas, widget.uid);
        return;
    }
    const RectF r = view.widgetRectById(widget.uid);
    const IconResult* icon = loader.loaded(key);
    if (icon != nullptr && icon->bitmap.handle != 0) {
        std::vector<float> crop{0, 0, 1, 1};
        if (const core::json::Value* sprite = widget.json.optObject("sprite"))
            crop = Studio::readFloats(*sprite, "crop", crop);
        const auto w = static_cast<float>(icon->bitmap.width), h = static_cast<float>(icon->bitmap.height);
        const RectF source{crop[0] * w, crop[1] * h, crop[2] * w, crop[3] * h};
        const Paint paint;
        canvas.drawBitmap(icon->bitmap, &source, r, &paint);
        return;
    }
    view.drawById(canvas, widget.uid);
    if (icon == nullptr || icon->error.empty()) return;
    Paint red;
    red.style = draw_list::kStroke;
    red.strokeWidth = 1;
    red.color = 0xFFED4040;
    canvas.drawRect(r, red);
    if (crossFailed) canvas.drawLine(r.left, r.top, r.right, r.bottom, red);
}

}  // namespace qv::ui
