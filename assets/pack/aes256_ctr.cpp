#include "assets/pack/aes256_ctr.h"

#include <algorithm>
#include <cstring>

#include "core/crypto/aes_key_schedule.h"
#include "core/secure/wipe.h"

namespace qv::core {
namespace {

constexpr std::size_t kBlockSize = 16;

std::uint8_t xtime(std::uint8_t x) { return std::uint8_t((x << 1) ^ ((x & 0x80) ? 0x1b : 0)); }

void addRoundKey(std::uint8_t* state, const std::uint8_t* roundKey) {
    for (std::size_t i = 0; i < kBlockSize; ++i) state[i] ^= roundKey[i];
}

// SubBytes and ShiftRows together; the state is column-major as in FIPS 197.
void substituteAndShift(std::uint8_t* state) {
    std::uint8_t shifted[kBlockSize];
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) shifted[4 * column + row] = kAesSbox[state[4 * ((column + row) % 4) + row]];
    std::memcpy(state, shifted, kBlockSize);
}

void mixColumns(std::uint8_t* state) {
    for (int column = 0; column < 4; ++column) {
        std::uint8_t* c = state + 4 * column;
        const std::uint8_t all = c[0] ^ c[1] ^ c[2] ^ c[3];
        const std::uint8_t first = c[0];
        c[0] ^= all ^ xtime(c[0] ^ c[1]);
        c[1] ^= all ^ xtime(c[1] ^ c[2]);
        c[2] ^= all ^ xtime(c[2] ^ c[3]);
        c[3] ^= all ^ xtime(c[3] ^ first);
    }
}

void incrementCounter(std::uint8_t* counter) {
    for (int i = int(kBlockSize) - 1; i >= 0; --i)
        if (++counter[i] != 0) break;
}

// Adds `blocks` to the 128-bit big-endian counter.
void advanceCounter(std::uint8_t* counter, std::uint64_t blocks) {
    unsigned carry = 0;
    for (int i = int(kBlockSize) - 1; i >= 0; --i) {
        const unsigned sum = counter[i] + unsigned(blocks & 0xff) + carry;
        counter[i] = std::uint8_t(sum);
        carry = sum >> 8;
        blocks >>= 8;
    }
}

using CtrFunction = void (*)(const std::uint8_t*, const std::uint8_t*, std::uint8_t*, std::size_t);

CtrFunction chooseCtr() {
    return detail::cpuHasAesInstructions() ? detail::aes256CtrAesNi : detail::aes256CtrPortable;
}

}  // namespace

void aes256EncryptBlock(const std::uint8_t* schedule, const std::uint8_t* in, std::uint8_t* out) {
    std::uint8_t state[kBlockSize];
    std::memcpy(state, in, kBlockSize);
    addRoundKey(state, schedule);
    for (std::size_t round = 1; round < kAes256Rounds; ++round) {
        substituteAndShift(state);
        mixColumns(state);
        addRoundKey(state, schedule + kBlockSize * round);
    }
    substituteAndShift(state);
    addRoundKey(state, schedule + kBlockSize * kAes256Rounds);
    std::memcpy(out, state, kBlockSize);
    secureWipe(state, sizeof state);
}

namespace detail {

void aes256CtrPortable(const std::uint8_t* schedule, const std::uint8_t* counter, std::uint8_t* data,
                       std::size_t size) {
    std::uint8_t block[kBlockSize];
    std::uint8_t stream[kBlockSize];
    std::memcpy(block, counter, kBlockSize);
    for (std::size_t at = 0; at < size; at += kBlockSize) {
        aes256EncryptBlock(schedule, block, stream);
        incrementCounter(block);
        const std::size_t take = std::min(kBlockSize, size - at);
        for (std::size_t i = 0; i < take; ++i) data[at + i] ^= stream[i];
    }
    secureWipe(stream, sizeof stream);
}

}  // namespace detail

void aes256Ctr(const std::uint8_t* schedule, const std::uint8_t* counter, std::uint64_t offset, std::uint8_t* data,
               std::size_t size) {
    static const CtrFunction chosen = chooseCtr();
    std::uint8_t block[kBlockSize];
    std::memcpy(block, counter, kBlockSize);
    advanceCounter(block, offset / kBlockSize);
    if (const std::size_t skip = offset % kBlockSize; skip != 0 && size > 0) {
        std::uint8_t stream[kBlockSize];
        aes256EncryptBlock(schedule, block, stream);
        incrementCounter(block);
        const std::size_t take = std::min(kBlockSize - skip, size);
        for (std::size_t i = 0; i < take; ++i) data[i] ^= stream[skip + i];
        secureWipe(stream, sizeof stream);
        data += take;
        size -= take;
    }
    if (size > 0) chosen(schedule, block, data, size);
}

}  // namespace qv::core
