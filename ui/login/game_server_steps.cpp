#include "ui/login/game_server_steps.h"

#include <chrono>
#include <thread>

#include "core/errors/protocol_error.h"
#include "core/secure/wipe_guard.h"
#include "protocol/login/login_sequence.h"
#include "protocol/net/operation.h"
#include "world/session/world_session.h"

namespace qv::core::login {
namespace {

using protocol::ProtocolError;
using ui::LoginScreen;

constexpr const char* kReadyStage = "game-auth-and-character-list-ready";
constexpr int kSelectableSlots = 4;
constexpr int kMaxReturnRetries = 10;
constexpr int kWaitStepsPerRetry = 10;

void closeSession(const std::shared_ptr<WorldSession>& session) {
    runQuietly([session] { session->close(); }, "late world session close");
}

std::shared_ptr<WorldSession> sessionFrom(net::Characters& result, const std::string& serverName,
                                          const net::LoginSettings& settings, const ui::CharacterRequests& requests) {
    auto channel = std::move(result.channel);
    std::string account = result.account;
    auto session = std::make_shared<WorldSession>(std::move(channel), std::move(account), std::move(result), settings);
    session->setServerName(serverName);
    if (requests.sessionSetup) requests.sessionSetup(*session);
    return session;
}

int slotOfCharacter(const net::Characters& characters, const std::string& name) {
    for (std::size_t i = 0; i < characters.slots.size(); ++i) {
        if (!name.empty() && characters.slots[i].name == name) return static_cast<int>(i);
    }
    return firstUsedSlot(characters);
}

}  // namespace

int firstUsedSlot(const net::Characters& characters) {
    const auto count = std::min<std::size_t>(characters.slots.size(), kSelectableSlots);
    for (std::size_t i = 0; i < count; ++i) {
        if (!characters.slots[i].name.empty()) return static_cast<int>(i);
    }
    return -1;
}

LoginScreen::Work connectWork(LoginScreen& screen) {
    LoginScreen* target = &screen;
    const protocol::Server server = screen.grant->servers.at(static_cast<std::size_t>(screen.selectedIndex));
    return [target, poster = posterOf(screen), grant = screen.grant, server, settings = screen.settings(),
            requests = screen.characterRequests](const std::shared_ptr<net::Operation>& operation,
                                                 const LoginScreen::Progress& progress, int) {
        net::Characters result;
        net::connectGame(result, server.address, settings.gamePort, *grant, operation, progress, false,
                         [target, poster, operation](const std::string& device) {
                             return LoginScreen::confirmTakeover(target, poster.threads, poster.token, operation,
                                                                 device);
                         },
                         settings);
        const int slot = firstUsedSlot(result);
        auto session = sessionFrom(result, server.name, settings, requests);
        LoginScreen::Outcome outcome;
        outcome.keepOperation = true;
        outcome.apply = [target, session, slot] {
            target->logEntryStage(kReadyStage);
            target->session = session;
            target->discardGrant();
            target->selectedIndex = slot;
            target->showCharacters();
        };
        outcome.stale = [session] { closeSession(session); };
        return outcome;
    };
}

void connectSelected(LoginScreen& screen) {
    if (!screen.grant || screen.selectedIndex < 0 ||
        static_cast<std::size_t>(screen.selectedIndex) >= screen.grant->servers.size())
        return;
    screen.begin("Connecting to the world…", connectWork(screen));
}

void connectCancelled(LoginScreen& screen) {
    screen.dismissOverlays();
    if (screen.step > LoginScreen::kServers) {
        screen.session.reset();
        screen.discardGrant();
        screen.showAccount();
    }
    screen.setStatus("Connection cancelled.");
}

void connectStatus(LoginScreen& screen, bool connected) {
    if (!connected && screen.step == LoginScreen::kServers) screen.setStatus("Connecting to the world…");
}

LoginScreen::Work returnWork(LoginScreen& screen, std::shared_ptr<net::AccountGrant> grant, std::string host,
                             std::uint32_t port, std::string sessionLabel, std::string characterName) {
    LoginScreen* target = &screen;
    return [target, grant = std::move(grant), host = std::move(host), port, sessionLabel = std::move(sessionLabel),
            characterName = std::move(characterName), settings = screen.settings(),
            requests = screen.characterRequests](
               const std::shared_ptr<net::Operation>& operation, const LoginScreen::Progress& progress, int) {
        // The player must authenticate again after any return, failed or not.
        const WipeGuard wipeGrant(*grant);
        for (int attempts = 0;; ++attempts) {
            auto heldElsewhere = std::make_shared<std::atomic<bool>>(false);
            net::Characters result;
            try {
                net::connectGame(result, host, port, *grant, operation, progress, false,
                                 [heldElsewhere](const std::string&) {
                                     heldElsewhere->store(true);
                                     return false;
                                 },
                                 settings);
            } catch (const ProtocolError&) {
                if (!heldElsewhere->load()) throw;
                if (attempts >= kMaxReturnRetries)
                    throw ProtocolError("The previous session is still closing. Log in again in a moment.",
                                        ProtocolError::kMalformed);
                progress("Closing the previous session…");
                for (int i = 0; i < kWaitStepsPerRetry; ++i) {
                    operation->throwIfCancelled();
                    std::this_thread::sleep_for(std::chrono::milliseconds(settings.returnRetryStepMs));
                }
                continue;
            }
            const int slot = slotOfCharacter(result, characterName);
            auto session = sessionFrom(result, host, settings, requests);
            session->setRememberedLogin(sessionLabel);
            LoginScreen::Outcome outcome;
            outcome.keepOperation = true;
            outcome.apply = [target, session, slot] {
                target->logEntryStage(kReadyStage);
                target->session = session;
                target->selectedIndex = slot;
                target->showCharacters();
            };
            outcome.stale = [session] { closeSession(session); };
            return outcome;
        }
    };
}

void returnToCharacters(LoginScreen& screen, std::shared_ptr<net::AccountGrant> grant, std::string host,
                        std::uint32_t port, std::string sessionLabel, std::string characterName) {
    screen.leftCharacterName = characterName;
    screen.begin("Returning to character selection…",
                 returnWork(screen, std::move(grant), std::move(host), port, std::move(sessionLabel),
                            std::move(characterName)));
}

void returnCancelled(LoginScreen& screen) {
    screen.dismissOverlays();
    screen.setStatus("Return to character selection was cancelled. You can log in again.");
}

void returnStatus(LoginScreen& screen, bool connected) {
    if (!connected && screen.step == LoginScreen::kAccount) screen.setStatus("Returning to character selection…");
}

}  // namespace qv::core::login
