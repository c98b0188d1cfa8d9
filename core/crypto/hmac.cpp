#include "core/crypto/hmac.h"

#include <cstdint>
#include <cstring>

#include "core/secure/wipe.h"

namespace qv::core {
namespace {
constexpr std::size_t kBlockSize = 64;
constexpr std::uint8_t kInnerPad = 0x36;
constexpr std::uint8_t kOuterPad = 0x5c;
}  // namespace

Sha256Digest hmacSha256(const void* key, std::size_t keyLength, const void* message, std::size_t messageLength) {
    std::uint8_t paddedKey[kBlockSize] = {};
    if (keyLength > kBlockSize) {
        Sha256 keyHash;
        keyHash.update(key, keyLength);
        keyHash.finish(paddedKey);
    } else if (keyLength > 0) {
        std::memcpy(paddedKey, key, keyLength);
    }

    std::uint8_t pad[kBlockSize];
    for (std::size_t i = 0; i < kBlockSize; ++i) pad[i] = paddedKey[i] ^ kInnerPad;
    Sha256 hash;
    hash.update(pad, kBlockSize);
    hash.update(message, messageLength);
    std::uint8_t innerDigest[32];
    hash.finish(innerDigest);

    for (std::size_t i = 0; i < kBlockSize; ++i) pad[i] = paddedKey[i] ^ kOuterPad;
    hash.update(pad, kBlockSize);
    hash.update(innerDigest, sizeof innerDigest);
    Sha256Digest mac;
    hash.finish(mac.data());

    // The pads are the key in thin disguise.
    secureWipe(paddedKey, sizeof paddedKey);
    secureWipe(pad, sizeof pad);
    secureWipe(innerDigest, sizeof innerDigest);
    return mac;
}

}  // namespace qv::core
