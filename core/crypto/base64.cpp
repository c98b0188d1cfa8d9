#include "core/crypto/base64.h"

#include <array>
#include <stdexcept>

namespace qv::core {
namespace {

constexpr std::int8_t kSkip = -2;
constexpr std::int8_t kInvalid = -1;

constexpr std::array<std::int8_t, 256> makeDecodeTable() {
    std::array<std::int8_t, 256> table{};
    table.fill(kInvalid);
    for (int i = 0; i < 26; ++i) {
        table['A' + i] = std::int8_t(i);
        table['a' + i] = std::int8_t(26 + i);
    }
    for (int i = 0; i < 10; ++i) table['0' + i] = std::int8_t(52 + i);
    table['+'] = 62;
    table['/'] = 63;
    for (char c : {' ', '\t', '\n', '\r'}) table[std::uint8_t(c)] = kSkip;
    return table;
}

constexpr auto kDecodeTable = makeDecodeTable();

}  // namespace

std::vector<std::uint8_t> base64Decode(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3 + 3);
    std::uint32_t bits = 0;
    int bitCount = 0;
    for (const char c : text) {
        if (c == '=') break;
        const std::int8_t value = kDecodeTable[std::uint8_t(c)];
        if (value == kSkip) continue;
        if (value == kInvalid) throw std::invalid_argument("bad base-64");
        bits = (bits << 6) | std::uint32_t(value);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            bytes.push_back(std::uint8_t(bits >> bitCount));
        }
    }
    return bytes;
}

}  // namespace qv::core
