#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace qv::ui {

// The combat state the HUD shows, as a shared snapshot; the bottom bar
// compares the two identifiers to know the state it saw is still current.
struct CombatState {
    std::int64_t owner = 0;
    std::int64_t serial = 0;
};

// The combat HUD as the toolkit and the bottom-bar handle use it so far: the
// UI clock, the bar's pages and slot layout in design units, and the snapshot
// of the combat state. The panels of the HUD come with their own issue.
class CombatHud {
public:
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

    // The current combat state snapshot, under the HUD's combat mutex.
    std::shared_ptr<const CombatState> combatState() const;
    void setCombatState(std::shared_ptr<const CombatState> state);

private:
    mutable std::mutex combatMutex_;
    std::shared_ptr<const CombatState> combatState_;
};

}  // namespace qv::ui
