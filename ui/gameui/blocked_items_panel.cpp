#include "ui/gameui/blocked_items_panel.h"

#include <mutex>
#include <utility>

namespace qv::ui {

BlockedItemsPanel::BlockedItemsPanel(std::shared_ptr<GameUi::SelectionState> selection) : selection_(std::move(selection)) {}

void BlockedItemsPanel::close() {
    if (open && selection_) {
        bool selecting = false;
        {
            std::lock_guard lock(selection_->mutex);
            selecting = selection_->selecting;
        }
        if (selecting) selection_->cancel();
    }
    open = false;
    hide();
}

}  // namespace qv::ui
