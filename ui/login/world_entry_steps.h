#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "ui/login/login_runner.h"

namespace qv::core::login {

// Starts the world entry with the selected character; false (with "Select a
// character first.") when no character is selected. `withIris` tells that the
// PC's iris into the world already runs.
bool enterWorld(ui::LoginScreen& screen, bool withIris);

// The UI-thread ends of the world entry.
void worldEntryCompleted(ui::LoginScreen& screen, int generation, const std::shared_ptr<WorldSession>& session);
void worldEntryFailed(ui::LoginScreen& screen, int generation, const std::exception_ptr& failure);

// Back from the world entry or the nation panel to the account form.
void backToAccount(ui::LoginScreen& screen);

// The colour of the iris transition into the world, read at every start.
void setEntryIrisColour(int red, int green, int blue);
std::array<int, 3> entryIrisColour();

}  // namespace qv::core::login
