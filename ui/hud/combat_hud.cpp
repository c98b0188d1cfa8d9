#include "ui/hud/combat_hud.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "assets/items/item_catalog.h"
#include "assets/source/asset_source.h"
#include "ui/toolkit/canvas.h"

namespace qv::ui {

namespace {

constexpr int kFullIconSide = 64;
constexpr int kShownIconSide = 45;

// The gold tint of the one item whose icon is recoloured (rows: red, green,
// blue, alpha from source red, green, blue, alpha and a constant).
constexpr float kGoldTint[20] = {0.34f,  1.14f,  0.12f,  0, 0, 0.085f, 0.285f, 0.03f, 0, 0,
                                 0.064f, 0.214f, 0.022f, 0, 0, 0,      0,      0,     1, 0};

}  // namespace

Bitmap CombatHud::decodeItemIcon(const std::string& bytes) {
    Bitmap full = platform->decode(bytes);
    if (full.width != kFullIconSide || full.height != kFullIconSide) return full;
    Bitmap shown = platform->crop(full, 0, 0, kShownIconSide, kShownIconSide);
    platform->release(full);
    return shown;
}

Bitmap CombatHud::readPicture(const std::string& path, bool itemIcon) {
    if (assets == nullptr || platform == nullptr) return {};
    try {
        const std::string bytes = assets->read(path);
        return itemIcon ? decodeItemIcon(bytes) : platform->decode(bytes);
    } catch (const std::exception&) {
        return {};
    }
}

Bitmap CombatHud::icon(std::int32_t code) {
    if (code < 0) return itemIcon(static_cast<std::uint64_t>(-static_cast<std::int64_t>(code)));
    if (const auto it = iconCache_.find(code); it != iconCache_.end()) return it->second;
    const auto alias = skillIconAliases.find(code);
    const std::int32_t number = alias != skillIconAliases.end() ? alias->second : code;
    const Bitmap b = readPicture("live/skill-icons/" + std::to_string(number) + ".png", false);
    iconCache_.emplace(code, b);
    return b;
}

Bitmap CombatHud::itemIcon(std::uint64_t itemId) {
    const auto row = items != nullptr ? items->find(itemId) : nullptr;
    if (row == nullptr || row->icon <= 0) return {};
    const std::int64_t key = itemId == kTintedItem ? -static_cast<std::int64_t>(kTintedItem) : row->icon;
    if (const auto hit = itemIcons_.find(key); hit != itemIcons_.end()) {
        itemIconOrder_.remove(key);
        itemIconOrder_.push_back(key);
        return hit->second;
    }
    if (itemIconFailed_.contains(key)) return {};
    Bitmap b = readPicture("live/item-icons/" + std::to_string(row->icon) + ".png", true);
    if (b.handle == 0) {
        itemIconFailed_.insert(key);
        return {};
    }
    if (itemId == kTintedItem) {
        try {
            const Bitmap tinted = platform->createBitmap(b.width, b.height);
            Canvas c(b.width, b.height);
            Paint tint;
            tint.colorFilterKind = draw_list::kColorMatrix;
            std::copy(std::begin(kGoldTint), std::end(kGoldTint), tint.colorMatrix);
            c.drawBitmap(b, nullptr, {0, 0, static_cast<float>(b.width), static_cast<float>(b.height)}, &tint);
            platform->render(tinted, c.commands);
            platform->release(b);
            b = tinted;
        } catch (const std::exception&) {
            // The untinted icon is still the item's icon.
        }
    }
    itemIcons_[key] = b;
    itemIconOrder_.push_back(key);
    while (itemIcons_.size() > kItemIconLimit) {
        const std::int64_t oldest = itemIconOrder_.front();
        itemIconOrder_.pop_front();
        releaseQueue.push_back(itemIcons_[oldest]);
        itemIcons_.erase(oldest);
    }
    return b;
}

void CombatHud::drawPanelFrame(Canvas& canvas, std::uint64_t itemId, const RectF& rect, std::int32_t count,
                               std::int32_t) {
    Paint frame(draw_list::kAntiAlias);
    frame.color = 0xFF142331;
    canvas.drawRoundRect(rect, 8, 8, frame);
    const Bitmap b = itemIcon(itemId);
    if (b.handle != 0) {
        Paint picture;
        canvas.drawBitmap(b, nullptr, rect, &picture);
    } else if (itemId != 0) {
        Paint number(draw_list::kAntiAlias);
        number.textSize = 11;
        number.color = 0xFFB4BDC8;
        canvas.drawText("#" + std::to_string(itemId % 1000), rect.left + 2, (rect.top + rect.bottom) / 2 + 4, number);
    }
    if (count > 1) {
        Paint text(draw_list::kAntiAlias);
        text.textSize = 11;
        text.color = 0xFFFFFFFF;
        text.textAlign = draw_list::kAlignRight;
        canvas.drawText(std::to_string(count), rect.right - 2, rect.bottom - 3, text);
    }
}

void CombatHud::releaseQueued() {
    if (platform == nullptr) return;
    for (Bitmap& b : releaseQueue) platform->release(b);
    releaseQueue.clear();
}

double CombatHud::now() const { return clock(); }

std::int32_t CombatHud::skillSlotAt(float x, float y, float scale) const {
    const float s = scale > 0 ? scale : 1.0f;
    for (auto it = barSlots.rbegin(); it != barSlots.rend(); ++it) {
        if (x >= it->left * s && x < it->right * s && y >= it->top * s && y < it->bottom * s) return it->slot;
    }
    return 0;
}

std::shared_ptr<const CombatState> CombatHud::combatState() const {
    std::lock_guard lock(combatMutex_);
    return combatState_;
}

void CombatHud::setCombatState(std::shared_ptr<const CombatState> state) {
    std::shared_ptr<const CombatState> previous;
    std::lock_guard lock(combatMutex_);
    previous = std::exchange(combatState_, std::move(state));
}

}  // namespace qv::ui
