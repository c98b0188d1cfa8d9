#include "protocol/login/credentials.h"

#include "core/errors/protocol_error.h"
#include "protocol/wire/writer.h"

namespace qv::core::protocol {
namespace {

constexpr std::size_t kMaxAccount = 20;
constexpr std::size_t kMaxPassword = 28;
constexpr const char* kNotAscii = "This 1298 login supports ASCII passwords only.";
constexpr const char* kBadLengths = "The account must be 1–20 letters/digits and the password 1–28 characters.";

bool isAccountChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isPrintableAscii(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte <= 0x7E;
}

}  // namespace

std::vector<std::uint8_t> buildCredentialPacket(std::uint8_t opcode, std::string_view account, std::string_view password,
                                                std::span<const std::uint8_t> trailer) {
    for (char c : password) {
        if (!isPrintableAscii(c)) throw ProtocolError(kNotAscii, ProtocolError::kMalformed);
    }
    bool accountOk = !account.empty() && account.size() <= kMaxAccount;
    for (char c : account) accountOk = accountOk && isAccountChar(c);
    if (!accountOk || password.empty() || password.size() > kMaxPassword)
        throw ProtocolError(kBadLengths, ProtocolError::kMalformed);

    // The writer wipes its own buffer when it grows and when it goes away.
    Writer packet;
    packet.u8(opcode).writeString16(account).u16(static_cast<std::uint16_t>(password.size())).bytes(password);
    for (std::uint8_t byte : trailer) packet.u8(byte);
    return packet.take();
}

std::string accountServerResultText(int result) {
    switch (result) {
        case 2: return "Game account not found.";
        case 3: return "Invalid game password.";
        case 4: return "The account is banned.";
        case 5: return "The account is already in game. Close the PC session and try again.";
        case 15: return "The account needs the agreement accepted; finish it in the PC client.";
        default: return "The login server rejected the login (code " + std::to_string(result) + ").";
    }
}

}  // namespace qv::core::protocol
