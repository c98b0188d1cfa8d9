#include "ui/login/login_ui.h"

#include <utility>

#include "ui/login/loading_screen.h"
#include "ui/login/login_ui_platform.h"

namespace qv::ui {

LoginUi::LoginUi() = default;

LoginUi::~LoginUi() = default;

LoginUi::LoginUi(LoginUiPlatform& platform) { sceneBridge.port = &platform.sceneBridge(); }

std::function<void()> LoginUi::retire() {
    return life_.guard([this] {
        // Taken out first: a notice's destructor may retire further notices.
        auto retired = std::exchange(retiredNotices, {});
        retired.clear();
    });
}

void LoginUi::onStop() { stopped = true; }

bool LoginUi::handleKey(std::int32_t virtualKey) { return keyHandler && keyHandler(virtualKey); }

void LoginUi::onBackPressed() {
    if (backHandler) backHandler();
}

void LoginUi::onStart() { stopped = false; }

void LoginUi::onDestroy() {
    if (destroyed) return;
    destroyed = true;
    // The held screen and the bridge's posted work go with the login side.
    sceneBridge.release();
    throneView.reset();
}

std::unique_ptr<LoadingScreen> LoginUi::takeLoadingScreen(const std::shared_ptr<LoadingEntry>& /*entry*/) {
    return nullptr;  // the login screen prepares none yet
}

void LoginUi::showSessionClosed(bool withReason, const std::string& reason) {
    sessionClosedText = withReason && !reason.empty() ? reason : std::string("Session closed.");
}

}  // namespace qv::ui
