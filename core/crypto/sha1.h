#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qv::core {

using Sha1Digest = std::array<std::uint8_t, 20>;

// SHA-1 (FIPS 180-4). Used only where a protocol names it (the device
// identity the server knows a client by), never for new integrity checks.
Sha1Digest sha1(const void* data, std::size_t size);

}  // namespace qv::core
