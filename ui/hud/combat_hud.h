#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "ui/toolkit/paint.h"
#include "ui/toolkit/platform.h"
#include "ui/toolkit/rect.h"

namespace qv::core {
class AssetSource;
class ItemCatalog;
}  // namespace qv::core

namespace qv::ui {

class Canvas;

// The combat state the HUD shows, as a shared snapshot; the bottom bar
// compares the two identifiers to know the state it saw is still current.
struct CombatState {
    std::int64_t owner = 0;
    std::int64_t serial = 0;
};

// The combat HUD as the toolkit, the bottom-bar handle and the item cells use
// it so far: the UI clock, the bar's pages and slot layout in design units,
// the snapshot of the combat state, and the skill and item icon caches. The
// panels of the HUD come with their own issue. UI thread only, except the
// combat state snapshot (its own mutex).
class CombatHud {
public:
    // Item icons kept at most; the least recently drawn goes to the release queue.
    static constexpr std::size_t kItemIconLimit = 96;
    // The item whose icon is tinted gold, and the key its icon is cached under.
    static constexpr std::uint64_t kTintedItem = 300146038;

    struct ItemPage {
        std::int32_t number = 0;
    };
    // A bottom-bar slot's rectangle in the 1024-wide design space.
    struct BarSlot {
        std::int32_t slot = 0;
        float left = 0, top = 0, right = 0, bottom = 0;
    };

    // The UI time in seconds from the clock hook; an empty hook fails with
    // std::bad_function_call.
    double now() const;
    std::function<double()> clock;

    // The bar slot under a point of the design space, 0 when none (the last
    // laid-out slot wins where two overlap).
    std::int32_t skillSlotAt(float x, float y, float scale) const;

    float designHeight = 576.0f;
    std::int32_t pageCounter = 0;
    const ItemPage* currentPage = nullptr;
    std::vector<BarSlot> barSlots;

    // Where pictures come from; set by the game UI when it builds the HUD.
    const core::AssetSource* assets = nullptr;
    Platform* platform = nullptr;
    const core::ItemCatalog* items = nullptr;
    // Skill icon numbers by code, where a code draws another code's picture.
    std::map<std::int32_t, std::int32_t> skillIconAliases;

    // A skill icon "live/skill-icons/<number>.png" for a code 0 and above; a
    // negative code is the item icon of the item -code. Failures are cached
    // as the empty Bitmap.
    Bitmap icon(std::int32_t code);
    // The icon "live/item-icons/<icon number>.png" of an item, kept in a
    // 96-entry least-recently-drawn cache; an item whose icon failed once is
    // not tried again.
    Bitmap itemIcon(std::uint64_t itemId);
    // Decodes an item icon; a 64 x 64 picture is cut to its top-left 45 x 45.
    Bitmap decodeItemIcon(const std::string& bytes);
    // An item cell: a dark rounded frame, the icon stretched over it (or the
    // item number when it has none) and the count.
    void drawPanelFrame(Canvas& canvas, std::uint64_t itemId, const RectF& rect, std::int32_t count,
                        std::int32_t flags);
    // Releases the icons evicted before this frame (their draw lists are done).
    void releaseQueued();

    std::vector<Bitmap> releaseQueue;
    std::size_t itemIconCount() const { return itemIcons_.size(); }
    Paint kitPaint{3};

    // The current combat state snapshot, under the HUD's combat mutex.
    std::shared_ptr<const CombatState> combatState() const;
    void setCombatState(std::shared_ptr<const CombatState> state);

private:
    Bitmap readPicture(const std::string& path, bool itemIcon);

    std::map<std::int32_t, Bitmap> iconCache_;
    std::map<std::int64_t, Bitmap> itemIcons_;
    std::list<std::int64_t> itemIconOrder_;
    std::set<std::int64_t> itemIconFailed_;
    mutable std::mutex combatMutex_;
    std::shared_ptr<const CombatState> combatState_;
};

}  // namespace qv::ui
