#include "ui/login/world_entry_steps.h"

#include <algorithm>
#include <atomic>

#include "core/errors/protocol_error.h"
#include "core/snapshot/snapshot.h"
#include "protocol/net/operation.h"
#include "ui/login/view_hook.h"
#include "world/session/world_session.h"

namespace qv::core::login {
namespace {

using protocol::ProtocolError;
using ui::LoginScreen;

constexpr int kFullProgress = 1000;

std::atomic<int> gIrisRed{0};
std::atomic<int> gIrisGreen{0};
std::atomic<int> gIrisBlue{0};

}  // namespace

bool enterWorld(LoginScreen& screen, bool /*withIris*/) {
    const std::shared_ptr<WorldSession> session = screen.worldSession;
    if (!session || screen.selectedSlot < 0) {
        screen.setStatus("Select a character first.");
        return false;
    }
    const int generation = ++screen.generation;
    screen.setWaiting(1);
    screen.setStatus("Preparing the character…");

    LoginScreen* target = &screen;
    const auto slot = static_cast<std::size_t>(screen.selectedSlot);
    screen.env().threads.background([target, poster = posterOf(screen), progress = makeProgress(screen, generation),
                                  host = screen.host(), session, slot, generation] {
        try {
            session->enterWorld(slot, progress);
            const std::shared_ptr<const Snapshot> character = session->snapshot();
            if (!character) throw ProtocolError("Could not get the character data", ProtocolError::kMalformed);
            if (poster.alive() && host.zoneAvailable && !host.zoneAvailable(character->zone))
                throw ProtocolError("Your character zone is not available yet: " + std::to_string(character->zone),
                                    ProtocolError::kMalformed);
            qv::ui::callViewHook(host.worldSessionHook, "LoginHost::worldSessionHook", session);
            if (poster.alive())
                poster.post([target, generation, session] { worldEntryCompleted(*target, generation, session); });
        } catch (...) {
            const std::exception_ptr failure = std::current_exception();
            if (poster.alive()) poster.post([target, generation, failure] { worldEntryFailed(*target, generation, failure); });
        }
    });
    return true;
}

void worldEntryCompleted(LoginScreen& screen, int generation, const std::shared_ptr<WorldSession>& session) {
    if (!isCurrent(screen, generation)) return;
    screen.worldSession.reset();
    showFailure(screen, "Loading Vezezoz…");
    try {
        if (!screen.host().startWorld) throw std::bad_function_call();
        screen.host().startWorld(session, session->characters().account);
    } catch (...) {
        qv::ui::callViewHook(screen.host().startFailed, "LoginHost::startFailed");
        screen.resetEntryView();
        screen.setWaiting(0);
        screen.setStatus(LoginScreen::describeFailure(std::current_exception()).first);
    }
}

void worldEntryFailed(LoginScreen& screen, int generation, const std::exception_ptr& failure) {
    if (!isCurrent(screen, generation)) return;
    screen.worldSession.reset();
    screen.showAccount();
    screen.setStatus(LoginScreen::describeFailure(failure).first);
}

void backToAccount(LoginScreen& screen) {
    screen.dismissOverlays();
    screen.worldSession.reset();
    screen.showAccount();
}

GameDataProgress makeGameDataProgress(LoginScreen* screen, UiPoster poster, int generation) {
    return [screen, poster = std::move(poster), generation](std::int64_t done, std::int64_t total, const std::string&) {
        if (!poster.alive() || total <= 0) return;
        poster.post([screen, generation, done, total] {
            if (!isCurrent(*screen, generation) || screen->stage != LoginScreen::kLoading || !screen->loadingScreen)
                return;
            auto& loading = *screen->loadingScreen;
            screen->launcherDone = false;
            loading.retry = false;
            loading.redraw = true;
            loading.progress = static_cast<int>(std::clamp<std::int64_t>(done * kFullProgress / total, 0, loading.cap));
            const std::string text = "Loading game data · " + std::to_string(done * 100 / total) + "%";
            screen->setStatus(text);
            loading.caption = text;
        });
    };
}

void sceneHoldAnswer(LoginScreen& screen, int generation, int sceneKind, bool ok, const std::function<void()>& heldStep) {
    if (!isCurrent(screen, generation)) return;
    if (!ok) {
        if (!(screen.env().isPc() && sceneKind == kSelectionSceneKind)) {
            screen.sceneReady = false;
            screen.resetSceneView();
            showFailure(screen, "Could not prepare the scene view. Try again.");
            return;
        }
        screen.loginLog("PC selection transition capture unavailable; preparing the character scene directly");
    }
    screen.heldStepRunning = true;
    try {
        if (heldStep) heldStep();
    } catch (...) {
        screen.heldStepRunning = false;
        throw;
    }
    screen.heldStepRunning = false;
}

void setEntryIrisColour(int red, int green, int blue) {
    gIrisRed = red;
    gIrisGreen = green;
    gIrisBlue = blue;
}

std::array<int, 3> entryIrisColour() { return {gIrisRed.load(), gIrisGreen.load(), gIrisBlue.load()}; }

}  // namespace qv::core::login
