#include "core/crypto/aes_key_schedule.h"

#include <cstring>

namespace qv::core {
namespace {

constexpr std::uint8_t rotl8(std::uint8_t x, int n) { return std::uint8_t((x << n) | (x >> (8 - n))); }

// Multiplicative inverse in GF(2^8) (through powers of the generator 3)
// followed by the affine transform.
constexpr std::array<std::uint8_t, 256> makeSbox() {
    std::array<std::uint8_t, 255> power{};
    std::array<std::uint8_t, 256> logarithm{};
    std::uint8_t value = 1;
    for (int i = 0; i < 255; ++i) {
        power[i] = value;
        logarithm[value] = std::uint8_t(i);
        value = std::uint8_t(value ^ (value << 1) ^ ((value & 0x80) ? 0x1b : 0));  // times 3
    }
    std::array<std::uint8_t, 256> box{};
    for (int x = 0; x < 256; ++x) {
        const std::uint8_t inverse = x == 0 ? 0 : power[(255 - logarithm[x]) % 255];
        box[x] = std::uint8_t(inverse ^ rotl8(inverse, 1) ^ rotl8(inverse, 2) ^ rotl8(inverse, 3) ^
                              rotl8(inverse, 4) ^ 0x63);
    }
    return box;
}

constexpr std::uint8_t kRoundConstants[7] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40};

}  // namespace

constexpr std::array<std::uint8_t, 256> kAesSboxValue = makeSbox();
static_assert(kAesSboxValue[0x00] == 0x63 && kAesSboxValue[0x53] == 0xed && kAesSboxValue[0xff] == 0x16);
const std::array<std::uint8_t, 256> kAesSbox = kAesSboxValue;

std::uint8_t* expandAesKey256(std::uint8_t* schedule, const std::uint8_t* key) {
    constexpr std::size_t keyWords = kAes256KeySize / 4;
    constexpr std::size_t totalWords = kAes256ScheduleSize / 4;
    std::memcpy(schedule, key, kAes256KeySize);
    for (std::size_t i = keyWords; i < totalWords; ++i) {
        std::uint8_t word[4];
        std::memcpy(word, schedule + 4 * (i - 1), 4);
        if (i % keyWords == 0) {
            const std::uint8_t first = word[0];
            word[0] = std::uint8_t(kAesSboxValue[word[1]] ^ kRoundConstants[i / keyWords - 1]);
            word[1] = kAesSboxValue[word[2]];
            word[2] = kAesSboxValue[word[3]];
            word[3] = kAesSboxValue[first];
        } else if (i % keyWords == 4) {
            for (auto& byte : word) byte = kAesSboxValue[byte];
        }
        for (int j = 0; j < 4; ++j) schedule[4 * i + j] = std::uint8_t(schedule[4 * (i - keyWords) + j] ^ word[j]);
    }
    return schedule;
}

}  // namespace qv::core
