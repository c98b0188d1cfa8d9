#include "ui/gameui/bottom_handle.h"

#include <algorithm>
#include <cmath>

#include "ui/toolkit/touch_event.h"
#include "ui/toolkit/viewport.h"
#include "ui/world/world_shell.h"

namespace qv::ui {

GameUi::BottomHandle::BottomHandle(GameUi& gameUi, CombatHud& hud) : gameUi_(gameUi), hud_(hud) {
    name = "BottomHandle";
}

GameUi::BottomHandle::~BottomHandle() = default;

void GameUi::BottomHandle::reset() {
    pressedSlot_ = 0;
    trackedPointer_ = -1;
    page_ = nullptr;
    barItems_.reset();
    combat_.reset();
}

std::int32_t GameUi::BottomHandle::slotAt(float px, float py) const {
    const float dx = (static_cast<float>(x) + px) * kDesignWidth / static_cast<float>(std::max(screenWidth, 1));
    const float dy = (static_cast<float>(y) + py) * hud_.designHeight / static_cast<float>(std::max(screenHeight, 1));
    return hud_.skillSlotAt(dx, dy, 1.0f);
}

bool GameUi::BottomHandle::snapshotsStillMatch() const {
    if (gameUi_.worldShell == nullptr) return false;
    const WorldShell::BottomBar bar = gameUi_.worldShell->bottomBar();
    if (bar.items != barItems_ || bar.revision != barRevision_) return false;
    if (hud_.pageCounter != pageCounter_ || hud_.currentPage != page_) return false;
    if (page_ != nullptr && page_->number != pageNumber_) return false;
    const std::shared_ptr<const CombatState> now = GameUi::combatState(hud_);
    return now != nullptr && combat_ != nullptr && now->owner == combat_->owner && now->serial == combat_->serial;
}

bool GameUi::BottomHandle::onTouchEvent(const TouchEvent& event) {
    switch (event.action) {
        case TouchEvent::kCancel:
        case TouchEvent::kSecondDown:
        case TouchEvent::kSecondUp:
            reset();
            return true;
        case TouchEvent::kDown: {
            reset();
            if (event.pointers.size() != 1 || gameUi_.worldShell == nullptr) return true;
            const WorldShell::BottomBar bar = gameUi_.worldShell->bottomBar();
            if (!bar.active()) return true;
            const TouchPointer& p = event.pointers.front();
            const std::int32_t slot = slotAt(p.x, p.y);
            if (slot == 0) return true;
            pressedSlot_ = slot;
            trackedPointer_ = p.id;
            startX_ = p.rawX;
            startY_ = p.rawY;
            pageCounter_ = hud_.pageCounter;
            page_ = hud_.currentPage;
            pageNumber_ = page_ != nullptr ? page_->number : 0;
            combat_ = GameUi::combatState(hud_);
            barItems_ = bar.items;
            barRevision_ = bar.revision;
            return true;
        }
        default:
            break;
    }
    if (trackedPointer_ < 0) return true;
    if (event.pointers.size() == 1 && event.pointers.front().id == trackedPointer_) {
        const TouchPointer& p = event.pointers.front();
        const float slop = static_cast<float>(std::max(gameUi_.touchSlop, 1));
        if (std::hypot(p.rawX - startX_, p.rawY - startY_) > slop || slotAt(p.x, p.y) != pressedSlot_) pressedSlot_ = 0;
    } else {
        pressedSlot_ = 0;
    }
    if (event.action == TouchEvent::kUp) {
        const std::int32_t slot = pressedSlot_;
        if (slot != 0 && !gameUi_.barLocked && !gameUi_.inputBlocked && snapshotsStillMatch()) {
            reset();
            gameUi_.worldShell->activateBarSlot(slot);
        }
        reset();
    }
    return true;
}

}  // namespace qv::ui
