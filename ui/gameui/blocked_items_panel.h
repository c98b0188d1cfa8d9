#pragma once

#include <memory>

#include "ui/gameui/game_ui.h"
#include "ui/toolkit/surface.h"

namespace qv::ui {

// The panel that lists blocked items; shares the game UI's selection state.
// Only its closing is here so far; the panel comes with its own issue.
class BlockedItemsPanel : public Surface {
public:
    explicit BlockedItemsPanel(std::shared_ptr<GameUi::SelectionState> selection);

    void onDraw(Canvas&) override {}
    // Ends a selection in progress (under the selection's lock), then closes
    // like Surface::hide.
    void close();

    bool open = false;

private:
    std::shared_ptr<GameUi::SelectionState> selection_;
};

}  // namespace qv::ui
