#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ui/login/login_screen.h"
#include "ui/toolkit/life_token.h"

namespace qv::ui {

// The login UI's surfaces around the screen. A notice that was taken down
// waits in `retiredNotices` until a later UI task destroys it, so that no
// notice is destroyed from inside its own answer.
class LoginUi {
public:
    // The task that destroys the retired notices; it does nothing once the
    // login UI is gone.
    std::function<void()> retire();

    std::vector<std::unique_ptr<LoginTakeoverNotice>> retiredNotices;

private:
    // Last member, so the token says "gone" before anything else is torn down.
    LifeToken life_;
};

}  // namespace qv::ui
