#include "ui/login/login_screen.h"

#include "core/diag/log.h"
#include "core/errors/protocol_error.h"
#include "protocol/login/account_grant.h"
#include "protocol/login/credentials.h"
#include "protocol/net/operation.h"
#include "ui/login/login_failures.h"
#include "ui/login/login_runner.h"
#include "ui/login/view_hook.h"
#include "world/session/world_session.h"

namespace qv::ui {
namespace {

// Failure texts that already tell the player the password is the problem.
constexpr const char* kPasswordTexts[] = {
    "Invalid game password.",
    "This 1298 login supports ASCII passwords only.",
    "The account must be 1–20 letters/digits and the password 1–28 characters.",
};

}  // namespace

void TakeoverAnswer::give(bool answer) {
    {
        std::lock_guard lock(mutex);
        if (answered) return;
        value = answer;
        answered = true;
    }
    changed.notify_all();
}

LoginScreen::LoginScreen(UiEnv env, LoginHost host, core::net::LoginSettings settings)
    : env_(std::move(env)),
      host_(std::move(host)),
      settings_(std::move(settings)),
      alive_(std::make_shared<std::atomic<bool>>(true)) {}

LoginScreen::~LoginScreen() {
    alive_->store(false);
    if (operation) operation->cancel();
}

void LoginScreen::begin(const std::string& label, Work work) {
    dismissOverlays();
    ++generation;
    operation = std::make_shared<core::net::Operation>();
    setWaiting(1);
    setStatus(label);
    env_.threads.background(core::login::makeLoginJob(*this, generation, operation, std::move(work)));
}

void LoginScreen::post(const AliveToken& token, UiEnv::Task step) const {
    if (!token || !token->load()) return;
    env_.threads.post([token, step = std::move(step)] {
        if (token->load()) step();
    });
}

void LoginScreen::postDelayed(UiEnv::Task step, int milliseconds) const {
    env_.threads.postDelayed(
        [token = alive_, step = std::move(step)] {
            if (token->load()) step();
        },
        milliseconds);
}

void LoginScreen::setStatus(std::string text) { statusText = std::move(text); }

void LoginScreen::setWaiting(int mode) { waitingMode = mode; }

void LoginScreen::markStage(const std::string& name) {
    stagesMarked.push_back(name);
    pc::debugLog("ENTRY_STAGE phase=" + name + " elapsedMs=" + std::to_string(stagesMarked.size()));
}

void LoginScreen::loginLog(const std::string& line) {
    loginLogLines.push_back(line);
    pc::debugLog(line);
}

void LoginScreen::dismissOverlays() { takeoverNotice.reset(); }

void LoginScreen::showAccount() {
    stage = kAccount;
    accountForm.show();
}
void LoginScreen::showServers() { stage = kServers; }
void LoginScreen::showCharacters() { stage = kSelection; }
void LoginScreen::showCreate() { stage = kCreation; }
void LoginScreen::showNation() { stage = kNation; }
void LoginScreen::showLoginNotice() { stage = kNotice; }

void LoginScreen::selectSlot(int step) {
    constexpr int kSlots = 4;
    selectedSlot = std::clamp(selectedSlot + step, 0, kSlots - 1);
}

void LoginScreen::syncHairFields(bool flag) { creationScreen.syncHairFields(flag); }

void LoginScreen::accountAction(int index) { accountForm.action(index); }

void LoginScreen::resetEntryView() { entryView.reset(); }

void LoginScreen::resetSceneView() { callViewHook(sceneViewReset, "LoginScreen::resetSceneView"); }

void LoginScreen::updateCreationView() { creationScreen.updateView(); }

void LoginScreen::connectionFailed() {
    if (!loadingScreen) return;
    loadingScreen->mode = LoadingScreen::Mode::ConnectionFailed;
    loadingScreen->caption = "Connection failed. Click to retry.";
    loadingScreen->retry = true;
    setStatus("Connection failed");
}

void LoginScreen::loadingFailed() {
    if (!loadingScreen) return;
    loadingScreen->mode = LoadingScreen::Mode::LoadingFailed;
    loadingScreen->caption = "Loading failed. Click to retry.";
    loadingScreen->retry = true;
    setStatus("Loading failed");
}

void LoginScreen::launcherResult(int code) {
    setStatus(code == 1 ? "Update Completed · Start to install" : "Update Completed · Start to restart");
}

void LoginScreen::sceneFailure(const std::string& text) {
    sceneReady = false;
    setStatus("Could not load the login scene: " + text);
}

void LoginScreen::reportSceneReady() { sceneReady = true; }

bool LoginScreen::previewFailure(const std::string& text) {
    // The PC runs the selection without its 3D preview rather than stopping there.
    if (!env_.isPc()) return false;
    loginLog("PC character selection preview unavailable: " + text);
    previewShown = false;
    setStatus("3D preview unavailable. You can still select a character and enter.");
    return true;
}

std::vector<std::uint8_t> LoginScreen::validateCredentials(std::uint8_t opcode, std::string_view account,
                                                           std::string_view password) {
    return core::protocol::buildCredentialPacket(opcode, account, password);
}

std::pair<std::string, bool> LoginScreen::describeFailure(const std::exception_ptr& failure) {
    std::string text;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        text = e.what();
    } catch (...) {
        text = "Unknown error.";
    }
    bool aboutPassword = false;
    for (const char* passwordText : kPasswordTexts) aboutPassword = aboutPassword || text == passwordText;
    return {text, aboutPassword};
}

}  // namespace qv::ui
