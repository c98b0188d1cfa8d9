#include "ui/login/login_ui.h"

#include <utility>

#include "ui/login/classic_launcher.h"
#include "ui/login/loading_screen.h"
#include "ui/login/login_ui_platform.h"

namespace qv::ui {

LoginUi::LoginUi() = default;

// The screen goes first: it reads the viewport and the assets below.
LoginUi::~LoginUi() { screen.reset(); }

LoginUi::LoginUi(LoginUiPlatform& platform) : platform_(&platform) { sceneBridge.port = &platform.sceneBridge(); }

LoginHost LoginUi::host() {
    LoginHost host;
    if (platform_ == nullptr) return host;
    // The four ways out all end the main loop; whether one was asked before
    // does not matter to the flow.
    host.exitFromSelection = [this] { platform_->quitFromSelection(); };
    host.exitFromLauncher = [this] { platform_->quitFromLauncher(); };
    host.exitForUpdate = [this] { platform_->quitForUpdate(); };
    host.exitApplication = [this] { platform_->quitApplication(); };
    host.openUrl = [this](const std::string& url) { return platform_->openUrl(url); };
    host.showSettings = [this] { platform_->showSettings(); };
    host.requestRedraw = [this] { platform_->requestRedraw(); };
    host.showField = [this](const std::string& id, RectF rect, bool masked, float fontSize, std::int32_t colour,
                            std::int32_t maxLength) {
        platform_->showField(id, rect, masked, fontSize, colour, maxLength);
    };
    host.styleField = [this](const std::string& id, const EmbeddedField& style) { platform_->styleField(id, style); };
    host.hideField = [this](const std::string& id) { platform_->hideField(id); };
    host.setFieldValue = [this](const std::string& id, bool value) { platform_->setFieldValue(id, value ? 1 : 0); };
    host.fieldText = [this](const std::string& id) { return platform_->fieldText(id); };
    host.setFieldText = [this](const std::string& id, const std::string& text) { platform_->setFieldText(id, text); };
    host.scenePresented = [this](std::int32_t screen, LoginHost::Done done) {
        sceneBridge.presented(screen, std::move(done));
    };
    host.sceneReveal = [this](std::int32_t screen, LoginHost::Done done) { sceneBridge.reveal(screen, std::move(done)); };
    host.sceneHoldScreen = [this](std::int32_t screen, LoginHost::Done done) {
        sceneBridge.holdScreen(screen, true, std::move(done));
    };
    host.sceneShown = [this] { return sceneBridge.heldAndReady(); };
    host.resetScene = [this] { sceneBridge.release(); };
    host.log = [this](const std::string& line) { platform_->log(line); };
    host.maintenanceLanguage = [this] {
        switch (platform_->languageCode()) {
            case 1: return core::protocol::MaintenanceLanguage::English;
            case 2: return core::protocol::MaintenanceLanguage::Spanish;
            default: return core::protocol::MaintenanceLanguage::Default;
        }
    };
    host.capsLockOn = [this] { return platform_->capsLockOn(); };
    host.nationScreenId = [](const std::string& base, std::int32_t nation) {
        return base + (nation == 1 ? "-ka" : "-el");
    };
    return host;
}

void LoginUi::continueStartup() {
    if (platform_ == nullptr) return;
    if (!screen) {
        viewport_ = platform_->viewport();
        assets_ = platform_->assets();
        screen = std::make_unique<LoginScreen>(&platform_->platform(), assets_.get(), &platform_->studio(),
                                               platform_->env(), &viewport_, host());
    }
    screen->continueStartup();
    refreshPanels();
}

void LoginUi::refreshPanels() {
    flowStage = screen->step;
    panels.clear();
    screen->surfaces(panels);
    launcher = screen->launcher.get();
}

std::function<void()> LoginUi::retire() {
    return life_.guard([this] {
        // Taken out first: a notice's destructor may retire further notices.
        auto retired = std::exchange(retiredNotices, {});
        retired.clear();
    });
}

void LoginUi::onStop() {
    stopped = true;
    if (screen) screen->stop();
}

bool LoginUi::handleKey(std::int32_t virtualKey) { return keyHandler && keyHandler(virtualKey); }

void LoginUi::onBackPressed() {
    if (backHandler) {
        backHandler();
    } else if (screen) {
        screen->back();
        refreshPanels();
    }
}

void LoginUi::onStart() {
    stopped = false;
    if (!screen) return;
    screen->start();
    refreshPanels();
}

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
    if (!screen) return;
    screen->showSessionClosed(withReason, withReason ? reason.c_str() : nullptr);
    refreshPanels();
}

}  // namespace qv::ui
