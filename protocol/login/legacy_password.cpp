#include "protocol/login/legacy_password.h"

#include <cstdint>

#include "core/secure/wipe.h"

namespace qv::core::protocol {
namespace {

// 32 bits of a group fit in seven base-24 digits (24^7 > 2^32).
constexpr std::string_view kAlphabet = "BCDFGHJKLMNPQRSTVWXZ2345";
constexpr std::size_t kGroupBytes = 4;
constexpr std::size_t kGroupChars = 7;

}  // namespace

std::string encodeLegacyPassword(std::string_view password) {
    while (!password.empty() && password.back() == ' ') password.remove_suffix(1);
    std::string encoded;
    encoded.reserve((password.size() + kGroupBytes - 1) / kGroupBytes * kGroupChars);
    std::uint32_t chain = 0x5A17C3E9u;  // each group depends on the ones before it
    for (std::size_t start = 0; start < password.size(); start += kGroupBytes) {
        std::uint32_t group = 0;
        for (std::size_t i = 0; i < kGroupBytes && start + i < password.size(); ++i)
            group |= static_cast<std::uint32_t>(static_cast<unsigned char>(password[start + i])) << (8 * i);
        group ^= chain;
        chain = chain * 0x01000193u + group;
        for (std::size_t i = 0; i < kGroupChars; ++i) {
            encoded += kAlphabet[group % kAlphabet.size()];
            group /= kAlphabet.size();
        }
        secureWipe(&group, sizeof group);
    }
    secureWipe(&chain, sizeof chain);
    return encoded;
}

}  // namespace qv::core::protocol
