#include "core/crypto/sha256.h"

#include <algorithm>
#include <cstring>

#include "core/crypto/hex.h"
#include "core/crypto/sha256_blocks.h"

namespace qv::core {
namespace detail {

alignas(16) const std::uint32_t kSha256RoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

namespace {

constexpr std::uint32_t rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

std::uint32_t loadBigEndian(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

using BlocksFunction = void (*)(std::uint32_t*, const std::uint8_t*, std::size_t);

BlocksFunction chooseBlocks() {
    return cpuHasShaExtensions() ? sha256BlocksShaNi : sha256BlocksPortable;
}

}  // namespace

void sha256BlocksPortable(std::uint32_t state[8], const std::uint8_t* data, std::size_t blocks) {
    for (; blocks > 0; --blocks, data += 64) {
        std::uint32_t w[64];
        for (int i = 0; i < 16; ++i) w[i] = loadBigEndian(data + 4 * i);
        for (int i = 16; i < 64; ++i) {
            const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
        std::uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
        for (int i = 0; i < 64; ++i) {
            const std::uint32_t t1 = h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + (g ^ (e & (f ^ g))) +
                                     kSha256RoundConstants[i] + w[i];
            const std::uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) | (c & (a | b)));
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
        state[5] += f;
        state[6] += g;
        state[7] += h;
    }
}

void sha256Blocks(std::uint32_t state[8], const std::uint8_t* data, std::size_t blocks) {
    // Chosen on first use, so that hashing from another file's static
    // initialiser works too.
    static const BlocksFunction chosen = chooseBlocks();
    chosen(state, data, blocks);
}

}  // namespace detail

namespace {
constexpr std::uint32_t kInitialState[8] = {0x6a09e667u, 0xbb67ae85u, 0x3c6ef372u, 0xa54ff53au,
                                            0x510e527fu, 0x9b05688cu, 0x1f83d9abu, 0x5be0cd19u};
}

void Sha256::transform(const std::uint8_t* data) { detail::sha256Blocks(state, data, 1); }

void Sha256::update(const void* data, std::size_t size) {
    auto in = static_cast<const std::uint8_t*>(data);
    length += size;
    if (fill > 0) {
        const std::size_t take = std::min<std::size_t>(size, 64 - fill);
        std::memcpy(block + fill, in, take);
        fill += take;
        in += take;
        size -= take;
        if (fill < 64) return;
        transform(block);
        fill = 0;
    }
    // Whole blocks are hashed straight from the caller's buffer.
    if (const std::size_t blocks = size / 64; blocks > 0) {
        detail::sha256Blocks(state, in, blocks);
        in += blocks * 64;
        size -= blocks * 64;
    }
    if (size > 0) {
        std::memcpy(block, in, size);
        fill = size;
    }
}

std::uint8_t* Sha256::finish(std::uint8_t* out) {
    const std::uint64_t bits = length * 8;
    std::uint8_t pad[72] = {0x80};
    const std::size_t padLength = (fill < 56 ? 56 - fill : 120 - fill);
    for (int i = 0; i < 8; ++i) pad[padLength + i] = std::uint8_t(bits >> (56 - 8 * i));
    update(pad, padLength + 8);
    for (int i = 0; i < 8; ++i) {
        out[4 * i] = std::uint8_t(state[i] >> 24);
        out[4 * i + 1] = std::uint8_t(state[i] >> 16);
        out[4 * i + 2] = std::uint8_t(state[i] >> 8);
        out[4 * i + 3] = std::uint8_t(state[i]);
    }
    std::memcpy(state, kInitialState, sizeof state);
    length = 0;
    fill = 0;
    std::memset(block, 0, sizeof block);
    return out;
}

Sha256Digest sha256(const void* data, std::size_t size) {
    Sha256 hash;
    hash.update(data, size);
    Sha256Digest digest;
    hash.finish(digest.data());
    return digest;
}

std::string sha256Hex(std::string_view data) {
    const Sha256Digest digest = sha256(data.data(), data.size());
    return toHex(digest.data(), digest.size());
}

}  // namespace qv::core
