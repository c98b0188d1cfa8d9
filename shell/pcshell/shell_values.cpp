#include "shell/pcshell/shell_values.h"

#include <algorithm>
#include <cmath>

namespace pcshell {
namespace {

constexpr float kOffsetLimit = 32768.0f;
constexpr std::size_t kBlockBytes = 64;
constexpr std::uint32_t kInitial[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};

std::uint32_t rotl(std::uint32_t value, int bits) { return (value << bits) | (value >> (32 - bits)); }

// One 64-byte block into the running state (FIPS 180-4, 6.1.2).
void compress(std::uint32_t (&state)[5], const std::uint8_t* block) {
    std::uint32_t w[80];
    for (int t = 0; t < 16; ++t) {
        w[t] = (std::uint32_t{block[t * 4]} << 24) | (std::uint32_t{block[t * 4 + 1]} << 16) |
               (std::uint32_t{block[t * 4 + 2]} << 8) | block[t * 4 + 3];
    }
    for (int t = 16; t < 80; ++t) w[t] = rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    for (int t = 0; t < 80; ++t) {
        std::uint32_t f = 0;
        std::uint32_t k = 0;
        if (t < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999u;
        } else if (t < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1u;
        } else if (t < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDCu;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6u;
        }
        const std::uint32_t next = rotl(a, 5) + f + e + k + w[t];
        e = d;
        d = c;
        c = rotl(b, 30);
        b = a;
        a = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
}

float clampOne(float value) { return std::isfinite(value) ? std::clamp(value, -kOffsetLimit, kOffsetLimit) : 0.0f; }

}  // namespace

std::array<std::uint8_t, 20> sha1(const std::vector<std::uint8_t>& bytes) {
    std::uint32_t state[5];
    std::copy(std::begin(kInitial), std::end(kInitial), state);
    const std::size_t whole = bytes.size() / kBlockBytes * kBlockBytes;
    for (std::size_t at = 0; at < whole; at += kBlockBytes) compress(state, bytes.data() + at);

    // The tail, the 0x80 marker, zeros and the bit length fill one or two blocks.
    std::uint8_t tail[kBlockBytes * 2] = {};
    const std::size_t rest = bytes.size() - whole;
    std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(whole), bytes.end(), tail);
    tail[rest] = 0x80;
    const std::size_t tailBytes = rest + 1 + 8 <= kBlockBytes ? kBlockBytes : kBlockBytes * 2;
    const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
    for (int i = 0; i < 8; ++i) tail[tailBytes - 1 - i] = static_cast<std::uint8_t>(bits >> (i * 8));
    for (std::size_t at = 0; at < tailBytes; at += kBlockBytes) compress(state, tail + at);

    std::array<std::uint8_t, 20> digest{};
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 4; ++j) digest[i * 4 + j] = static_cast<std::uint8_t>(state[i] >> (24 - 8 * j));
    }
    return digest;
}

std::pair<float, float> clampOffset(float x, float y) { return {clampOne(x), clampOne(y)}; }

std::map<std::string, std::int64_t>& redrawCounts() {
    static std::map<std::string, std::int64_t> counts;
    return counts;
}

}  // namespace pcshell
