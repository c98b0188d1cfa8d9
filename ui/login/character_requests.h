#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "ui/login/login_runner.h"

namespace qv::core::login {

// A request over the open world session: returns "" on success or the
// refusal text to show; may throw.
using CharacterRequest = std::function<std::string()>;

// Runs the request on a worker and shows its answer; "Waiting for the server
// reply…" meanwhile.
void characterIo(ui::LoginScreen& screen, CharacterRequest request, std::function<void()> done);

// The texts of the server's refusals of a new character.
std::string creationRefusalText(int code);

// Character creation from the creation screen.
void createCharacter(ui::LoginScreen& screen);
// The nation choice from the nation panel; the automatic confirmation runs
// at most once per panel (the once flag belongs to the panel).
void chooseNation(ui::LoginScreen& screen, int nation);
void autoConfirmNation(ui::LoginScreen& screen, int nation, std::atomic<bool>& once,
                       const std::shared_ptr<WorldSession>& session,
                       const std::shared_ptr<net::Operation>& operation, int generation);

// The login notice's confirm callback: shows the server list when the notice
// still belongs to the screen's grant.
void confirmLoginNotice(ui::LoginScreen& screen);
// The notice's second callback: asks the notice's native layer to confirm;
// true when the layer started the confirmation.
bool confirmNoticeLayer(ui::LoginScreen& screen);

}  // namespace qv::core::login
