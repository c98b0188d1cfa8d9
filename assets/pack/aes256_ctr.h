#pragma once

// AES-256 (FIPS 197) and its counter mode (NIST SP 800-38A) over a schedule
// made by expandAesKey256. The counter block is one 128-bit big-endian
// integer that wraps at 2^128.

#include <cstddef>
#include <cstdint>

namespace qv::core {

void aes256EncryptBlock(const std::uint8_t* schedule, const std::uint8_t* in, std::uint8_t* out);

// XORs `data` in place with the key stream that starts `offset` bytes into the
// stream of `counter`. Encryption and decryption are the same operation.
void aes256Ctr(const std::uint8_t* schedule, const std::uint8_t* counter, std::uint64_t offset, std::uint8_t* data,
               std::size_t size);

namespace detail {

// The two key-stream paths, exposed so that tests can run both. `counter`
// is the block for the first byte of `data`.
void aes256CtrPortable(const std::uint8_t* schedule, const std::uint8_t* counter, std::uint8_t* data,
                       std::size_t size);
// Needs AES-NI; call only when cpuHasAesInstructions().
void aes256CtrAesNi(const std::uint8_t* schedule, const std::uint8_t* counter, std::uint8_t* data, std::size_t size);
bool cpuHasAesInstructions();

}  // namespace detail
}  // namespace qv::core
