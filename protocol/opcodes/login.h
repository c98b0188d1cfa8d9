#pragma once

#include <cstdint>

// Opcodes of the login phase, before a character enters the world. Some
// numbers mean something else once the world packets flow (0xE1, 0xF3,
// 0xF5), which is why they have their own list.
namespace qv::core::protocol::login {

inline constexpr std::uint8_t kGameLogin = 0x01;
inline constexpr std::uint8_t kCharacterList = 0x0C;
inline constexpr std::uint8_t kVersion = 0x2B;
inline constexpr std::uint8_t kAccountLoginSarvel = 0xE1;
inline constexpr std::uint8_t kCipherQuestion = 0xF2;
// The OpenQV account login and its reply share the number.
inline constexpr std::uint8_t kAccountLoginOpenQv = 0xF3;
inline constexpr std::uint8_t kAccountLoginReply = 0xF3;
inline constexpr std::uint8_t kServerList = 0xF5;
inline constexpr std::uint8_t kLoginNotice = 0xF6;

}  // namespace qv::core::protocol::login
