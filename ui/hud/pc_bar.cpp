#include "ui/hud/pc_bar.h"

namespace qv::ui {
namespace {
constexpr float kSlotSize = 40.0f;
constexpr float kRows = 3.0f;
}  // namespace

void LumoraHotbarColumns::layoutPc() {
    ++layouts;
    const auto across = static_cast<float>(columns) * kSlotSize;
    width = horizontal ? across : kRows * kSlotSize;
    height = horizontal ? kRows * kSlotSize : across;
    if (storePreferences) storePreferences();
}

std::int32_t LumoraHotbarColumns::handleAt(float px, float py) const {
    if (!shown) return 0;
    for (const Handle& handle : handles) {
        const RectF& r = handle.rect;
        if (px >= r.left && px < r.right && py >= r.top && py < r.bottom) return handle.kind;
    }
    return 0;
}

}  // namespace qv::ui
