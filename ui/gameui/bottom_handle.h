#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ui/gameui/game_ui.h"
#include "ui/hud/combat_hud.h"
#include "ui/toolkit/surface.h"

namespace qv::ui {

// The invisible surface over the game's bottom bar: a tap activates the bar
// slot under the finger, but only when the finger lifts on the slot it went
// down on, travelled no farther than the tap limit, and the bar, its page and
// the combat state are still the ones seen at the press. UI thread only.
class GameUi::BottomHandle : public Surface {
public:
    BottomHandle(GameUi& gameUi, CombatHud& hud);
    ~BottomHandle() override;

    void onDraw(Canvas&) override {}
    // Always consumes the event.
    bool onTouchEvent(const TouchEvent& event) override;

    void reset();
    // The bar slot under a surface-local point, 0 when none.
    std::int32_t slotAt(float x, float y) const;

    // Kept up to date by the game UI.
    std::int32_t screenWidth = 0;
    std::int32_t screenHeight = 0;

    std::int32_t pressedSlot() const { return pressedSlot_; }

private:
    bool snapshotsStillMatch() const;

    GameUi& gameUi_;
    CombatHud& hud_;
    float startX_ = 0;
    float startY_ = 0;
    std::int32_t pressedSlot_ = 0;
    std::int32_t trackedPointer_ = -1;
    std::int32_t pageCounter_ = 0;
    std::int32_t pageNumber_ = 0;
    std::int32_t barRevision_ = 0;
    const CombatHud::ItemPage* page_ = nullptr;
    std::shared_ptr<const std::vector<std::int32_t>> barItems_;
    std::shared_ptr<const CombatState> combat_;
};

}  // namespace qv::ui
