#pragma once

#include <functional>

namespace qv::ui {

// The account form as the login flow reaches it: shown again whenever the
// flow returns to it, and its action handler for the saved accounts and
// buttons. The platform's view installs the hooks; each does nothing until then.
struct AccountForm {
    std::function<void()> onShow = [] {};
    std::function<void(int index)> onAction = [](int) {};

    void show() const;
    void action(int index) const;
};

}  // namespace qv::ui
