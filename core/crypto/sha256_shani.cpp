// SHA-256 with the x86 SHA extensions. The state lives in two registers in
// the ABEF/CDGH order the instructions expect; each sha256rnds2 does two
// rounds, so one quad of message words takes two of them.

#include "core/crypto/sha256_blocks.h"

#if defined(__x86_64__) || defined(__i386__)

#include <cpuid.h>
#include <immintrin.h>

namespace qv::core::detail {

bool cpuHasShaExtensions() {
    // Not every compiler knows "sha" as a __builtin_cpu_supports name, so the
    // bit is read from CPUID leaf 7 (EBX bit 29) directly.
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    const bool sha = __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) != 0 && (ebx & (1u << 29)) != 0;
    __builtin_cpu_init();
    return sha && __builtin_cpu_supports("sse4.1") && __builtin_cpu_supports("ssse3");
}

__attribute__((target("sha,sse4.1"))) void sha256BlocksShaNi(std::uint32_t state[8], const std::uint8_t* data,
                                                               std::size_t blocks) {
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
    const auto* constants = reinterpret_cast<const __m128i*>(kSha256RoundConstants);

    __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state));
    __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4));
    const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
    const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
    __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);

    for (; blocks > 0; --blocks, data += 64) {
        const __m128i savedAbef = abef;
        const __m128i savedCdgh = cdgh;
        __m128i w[4];
#pragma GCC unroll 16
        for (int quad = 0; quad < 16; ++quad) {
            __m128i& current = w[quad & 3];
            if (quad < 4) {
                current = _mm_shuffle_epi8(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * quad)), byteSwap);
            } else {
                // w[quad & 3] still holds the words of quad - 4.
                const __m128i& previous = w[(quad - 1) & 3];
                __m128i next = _mm_sha256msg1_epu32(current, w[(quad - 3) & 3]);
                next = _mm_add_epi32(next, _mm_alignr_epi8(previous, w[(quad - 2) & 3], 4));
                current = _mm_sha256msg2_epu32(next, previous);
            }
            __m128i roundInput = _mm_add_epi32(current, _mm_load_si128(constants + quad));
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, roundInput);
            roundInput = _mm_shuffle_epi32(roundInput, 0x0E);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, roundInput);
        }
        abef = _mm_add_epi32(abef, savedAbef);
        cdgh = _mm_add_epi32(cdgh, savedCdgh);
    }

    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    dcba = _mm_blend_epi16(feba, dchg, 0xF0);
    hgfe = _mm_alignr_epi8(dchg, feba, 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), dcba);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), hgfe);
}

}  // namespace qv::core::detail

#else

namespace qv::core::detail {

bool cpuHasShaExtensions() { return false; }

void sha256BlocksShaNi(std::uint32_t state[8], const std::uint8_t* data, std::size_t blocks) {
    sha256BlocksPortable(state, data, blocks);
}

}  // namespace qv::core::detail

#endif
