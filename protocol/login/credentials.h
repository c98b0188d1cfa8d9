#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv::core::protocol {

// Checks the account (1-20 ASCII letters or digits) and the password (1-28
// printable ASCII characters) and builds the login packet: opcode, account
// with a u16 length, password length as u16, password bytes. The caller owns
// the returned buffer and wipes it once sent. A trailer is appended inside
// the same buffer, so no copy of the password is left behind by growing it.
// Refusals are ProtocolError code 0 and never quote the password.
std::vector<std::uint8_t> buildCredentialPacket(std::uint8_t opcode, std::string_view account, std::string_view password,
                                                std::span<const std::uint8_t> trailer = {});

// The player's text for an account-server login result other than success.
std::string accountServerResultText(int result);

}  // namespace qv::core::protocol
