#pragma once

#include <cstddef>

#include "core/crypto/sha256.h"

namespace qv::core {

// HMAC-SHA-256 (RFC 2104). Keys of any length, including empty.
Sha256Digest hmacSha256(const void* key, std::size_t keyLength, const void* message, std::size_t messageLength);

}  // namespace qv::core
