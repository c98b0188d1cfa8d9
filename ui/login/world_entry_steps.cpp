#include "ui/login/world_entry_steps.h"

#include <algorithm>
#include <atomic>

#include "core/errors/protocol_error.h"
#include "core/snapshot/snapshot.h"
#include "protocol/net/operation.h"
#include "ui/login/loading_screen.h"
#include "world/session/world_session.h"

namespace qv::core::login {
namespace {

using protocol::ProtocolError;
using ui::LoginScreen;

std::atomic<int> gIrisRed{0};
std::atomic<int> gIrisGreen{0};
std::atomic<int> gIrisBlue{0};

}  // namespace

bool enterWorld(LoginScreen& screen, bool /*withIris*/) {
    const std::shared_ptr<WorldSession> session = screen.session;
    if (!session || screen.selectedIndex < 0) {
        screen.setStatus("Select a character first.");
        return false;
    }
    const int generation = ++screen.operationGeneration;
    screen.setBusy(true);
    screen.setStatus("Preparing the character…");

    LoginScreen* target = &screen;
    const auto slot = static_cast<std::size_t>(screen.selectedIndex);
    screen.env().threads.background([target, poster = posterOf(screen), progress = makeProgress(screen, generation),
                                  host = screen.host(), requests = screen.characterRequests, session, slot,
                                  generation] {
        try {
            session->enterWorld(slot, progress);
            const std::shared_ptr<const Snapshot> character = session->snapshot();
            if (!character) throw ProtocolError("Could not get the character data", ProtocolError::kMalformed);
            if (poster.alive() && !ui::callHost(host.zoneSupported, "LoginHost.zoneSupported", character->zone))
                throw ProtocolError("Your character zone is not available yet: " + std::to_string(character->zone),
                                    ProtocolError::kMalformed);
            if (requests.worldSessionHook) requests.worldSessionHook(session);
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
    screen.session.reset();
    screen.setStatus("Loading Vezezoz…");
    try {
        if (!screen.host().startWorld) throw std::bad_function_call();
        screen.host().startWorld(session, screen.operation, session->snapshot(),
                                 screen.loadingScreen ? screen.loadingScreen->state : nullptr);
    } catch (...) {
        ui::callHost(screen.host().abortWorldStart, "LoginHost.abortWorldStart");
        screen.resetEntryView();
        screen.setBusy(false);
        screen.setStatus(LoginScreen::describeLoginError(std::current_exception(), core::protocol::MaintenanceLanguage::Default));
    }
}

void worldEntryFailed(LoginScreen& screen, int generation, const std::exception_ptr& failure) {
    if (!isCurrent(screen, generation)) return;
    screen.session.reset();
    screen.showAccount();
    screen.setStatus(LoginScreen::describeLoginError(failure, core::protocol::MaintenanceLanguage::Default));
}

void backToAccount(LoginScreen& screen) {
    screen.dismissOverlays();
    screen.session.reset();
    screen.showAccount();
}

void setEntryIrisColour(int red, int green, int blue) {
    gIrisRed = red;
    gIrisGreen = green;
    gIrisBlue = blue;
}

std::array<int, 3> entryIrisColour() { return {gIrisRed.load(), gIrisGreen.load(), gIrisBlue.load()}; }

}  // namespace qv::core::login
