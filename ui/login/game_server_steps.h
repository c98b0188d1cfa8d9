#pragma once

#include <memory>
#include <string>

#include "protocol/login/account_grant.h"
#include "ui/login/login_runner.h"

namespace qv::core::login {

// Connects to the selected game server, logs the account in and turns the
// connection into the world session shown on the character selection.
ui::LoginScreen::Work connectWork(ui::LoginScreen& screen);
void connectSelected(ui::LoginScreen& screen);
void connectCancelled(ui::LoginScreen& screen);
void connectStatus(ui::LoginScreen& screen, bool connected);

// From the world back to the character list on the same server, retrying
// while the previous session is still closing. The new session carries the
// label the world remembered for this login (WorldSession::rememberedLogin);
// the character the player left is selected again.
ui::LoginScreen::Work returnWork(ui::LoginScreen& screen, std::shared_ptr<net::AccountGrant> grant, std::string host,
                                 std::uint32_t port, std::string sessionLabel, std::string characterName);
void returnToCharacters(ui::LoginScreen& screen, std::shared_ptr<net::AccountGrant> grant, std::string host,
                        std::uint32_t port, std::string sessionLabel, std::string characterName);
void returnCancelled(ui::LoginScreen& screen);
void returnStatus(ui::LoginScreen& screen, bool connected);

// The first of the first four slots that holds a character, or -1.
int firstUsedSlot(const net::Characters& characters);

}  // namespace qv::core::login
