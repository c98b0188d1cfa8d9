// Counter mode with AES-NI: eight counter blocks go through the rounds side
// by side so that the pipelined aesenc units stay busy.

#include "assets/pack/aes256_ctr.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include <cstring>

#include "core/crypto/aes_key_schedule.h"
#include "core/secure/wipe.h"

namespace qv::core::detail {
namespace {

std::uint64_t loadBigEndian64(const std::uint8_t* p) {
    std::uint64_t value;
    std::memcpy(&value, p, sizeof value);
    return __builtin_bswap64(value);
}

}  // namespace

bool cpuHasAesInstructions() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("aes") && __builtin_cpu_supports("sse4.1");
}

__attribute__((target("aes,sse4.1"))) void aes256CtrAesNi(const std::uint8_t* schedule, const std::uint8_t* counter,
                                                            std::uint8_t* data, std::size_t size) {
    constexpr int kLanes = 8;
    __m128i roundKeys[kAes256Rounds + 1];
    for (std::size_t i = 0; i <= kAes256Rounds; ++i)
        roundKeys[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(schedule + 16 * i));

    std::uint64_t high = loadBigEndian64(counter);
    std::uint64_t low = loadBigEndian64(counter + 8);
    auto nextCounterBlock = [&] {
        const __m128i block =
            _mm_set_epi64x(static_cast<long long>(__builtin_bswap64(low)), static_cast<long long>(__builtin_bswap64(high)));
        if (++low == 0) ++high;
        return block;
    };

    while (size >= 16 * kLanes) {
        __m128i lanes[kLanes];
#pragma GCC unroll 8
        for (int j = 0; j < kLanes; ++j) lanes[j] = _mm_xor_si128(nextCounterBlock(), roundKeys[0]);
#pragma GCC unroll 13
        for (std::size_t round = 1; round < kAes256Rounds; ++round) {
#pragma GCC unroll 8
            for (int j = 0; j < kLanes; ++j) lanes[j] = _mm_aesenc_si128(lanes[j], roundKeys[round]);
        }
#pragma GCC unroll 8
        for (int j = 0; j < kLanes; ++j) {
            auto* at = reinterpret_cast<__m128i*>(data + 16 * j);
            const __m128i stream = _mm_aesenclast_si128(lanes[j], roundKeys[kAes256Rounds]);
            _mm_storeu_si128(at, _mm_xor_si128(_mm_loadu_si128(at), stream));
        }
        data += 16 * kLanes;
        size -= 16 * kLanes;
    }
    while (size > 0) {
        __m128i block = _mm_xor_si128(nextCounterBlock(), roundKeys[0]);
        for (std::size_t round = 1; round < kAes256Rounds; ++round) block = _mm_aesenc_si128(block, roundKeys[round]);
        block = _mm_aesenclast_si128(block, roundKeys[kAes256Rounds]);
        alignas(16) std::uint8_t stream[16];
        _mm_store_si128(reinterpret_cast<__m128i*>(stream), block);
        const std::size_t take = size < 16 ? size : 16;
        for (std::size_t i = 0; i < take; ++i) data[i] ^= stream[i];
        secureWipe(stream, sizeof stream);
        data += take;
        size -= take;
    }
    // The round keys were copied into this frame.
    secureWipe(roundKeys, sizeof roundKeys);
}

}  // namespace qv::core::detail

#else

namespace qv::core::detail {

bool cpuHasAesInstructions() { return false; }

void aes256CtrAesNi(const std::uint8_t* schedule, const std::uint8_t* counter, std::uint8_t* data, std::size_t size) {
    aes256CtrPortable(schedule, counter, data, size);
}

}  // namespace qv::core::detail

#endif
