#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "protocol/login/account_grant.h"
#include "protocol/login/login_settings.h"

namespace qv::core::net {

class Channel;
class Operation;

using LoginProgress = std::function<void(const std::string&)>;
// Receives the name of the device that holds the session; true takes it over.
using ConfirmTakeover = std::function<bool(const std::string&)>;

// Account server: the server list, the cipher question and the login notice
// (Sarvel), and the account login. The connection is closed afterwards.
// progress must be set. Throws ProtocolError.
std::shared_ptr<AccountGrant> authenticate(const std::string& host, std::uint32_t port, std::string_view account,
                                           std::string_view password, const std::shared_ptr<Operation>& operation,
                                           const LoginProgress& progress, bool openQv, bool acceptAlreadyInGame,
                                           const LoginSettings& settings = {});

// Only the server list (0xF5) of a login server; the connection is closed
// afterwards. Throws ProtocolError.
std::vector<protocol::Server> fetchServerList(const std::string& host, std::uint32_t port,
                                              const std::shared_ptr<Operation>& operation, bool openQv,
                                              const LoginSettings& settings = {});

// Game server: version exchange, account login and character list. The open
// connection ends up in result. Throws ProtocolError; a failed attempt's
// connection is closed before the exception leaves.
void connectGame(Characters& result, const std::string& host, std::uint32_t port, AccountGrant& grant,
                 const std::shared_ptr<Operation>& operation, const LoginProgress& progress, bool openQv,
                 const ConfirmTakeover& confirmTakeover, const LoginSettings& settings = {});

// The version exchange on a fresh game server connection; an OpenQV key
// switches the packet cipher on.
void exchangeVersion(Channel& channel, bool takeoverSupported, const LoginSettings& settings = {});

// Account login (with up to three takeover questions) and the character
// list; the channel moves into result on success.
void loginGameAccount(Characters& result, std::unique_ptr<Channel>& channel, AccountGrant& grant, bool openQv,
                      const ConfirmTakeover& confirmTakeover);

}  // namespace qv::core::net
