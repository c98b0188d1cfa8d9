#pragma once

#include <array>
#include <memory>
#include <vector>

namespace qv::ui {

struct NativeControl;

// The widgets bound on the account form ("lumora-login-account" or
// "lumora-login-saved-accounts"): the two entry boxes, the remember toggle
// and the status line (all four required), the eight saved-account rows with
// their names, the page buttons and label, and the three action controls of
// the saved accounts (action numbers 110, 111 and 112). `all` holds every
// actionable control, the ones dimmed while the screen is busy.
struct LumoraAccountControls {
    static constexpr std::size_t kRows = 8;

    std::shared_ptr<NativeControl> account;
    std::shared_ptr<NativeControl> password;
    std::shared_ptr<NativeControl> remember;
    std::shared_ptr<NativeControl> status;
    std::vector<std::shared_ptr<NativeControl>> all;
    std::array<std::shared_ptr<NativeControl>, kRows> rows;
    std::array<std::shared_ptr<NativeControl>, kRows> names;
    std::vector<std::shared_ptr<NativeControl>> prevButtons;
    std::vector<std::shared_ptr<NativeControl>> nextButtons;
    std::shared_ptr<NativeControl> pageLabel;
    std::shared_ptr<NativeControl> useSelected;     // action 110
    std::shared_ptr<NativeControl> forgetAll;       // action 111
    std::shared_ptr<NativeControl> deleteSelected;  // action 112
};

}  // namespace qv::ui
