#include "ui/login/login_ui.h"

#include <utility>

namespace qv::ui {

std::function<void()> LoginUi::retire() {
    return life_.guard([this] {
        // Taken out first: a notice's destructor may retire further notices.
        auto retired = std::exchange(retiredNotices, {});
        retired.clear();
    });
}

}  // namespace qv::ui
