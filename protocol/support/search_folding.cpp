#include "protocol/support/search_folding.h"

#include <vector>

#include "core/encoding/code_page.h"
#include "core/encoding/utf8.h"

namespace qv::core::protocol {
namespace {

constexpr std::uint32_t kCaseDistance = 32;
constexpr std::uint32_t kMultiplicationSign = 0xD7;
constexpr std::uint32_t kDottedCapitalI = 0x130;
constexpr std::uint32_t kCapitalYDiaeresis = 0x178;
constexpr std::uint32_t kSmallYDiaeresis = 0xFF;
constexpr std::uint32_t kGreekGap = 0x3A2;

bool inRange(std::uint32_t c, std::uint32_t first, std::uint32_t last) { return c >= first && c <= last; }

// Latin Extended-A keeps capital and small letter side by side; the capital
// comes first, on an even code point except in the two runs that start odd.
bool isExtendedACapital(std::uint32_t c) {
    if (inRange(c, 0x100, 0x137) || inRange(c, 0x14A, 0x177)) return c % 2 == 0;
    if (inRange(c, 0x139, 0x147)) return c % 2 == 1;
    return c == 0x179 || c == 0x17B || c == 0x17D;
}

bool isBlankByte(char c) { return static_cast<unsigned char>(c) <= 0x20; }

}  // namespace

std::uint32_t foldCodePoint(std::uint32_t c) {
    if (inRange(c, 'A', 'Z')) return c + kCaseDistance;
    if (inRange(c, 0xC0, 0xDE) && c != kMultiplicationSign) return c + kCaseDistance;
    if (c == kDottedCapitalI) return 'i';
    if (c == kCapitalYDiaeresis) return kSmallYDiaeresis;
    if (isExtendedACapital(c)) return c + 1;
    if (inRange(c, 0x391, 0x3A9) && c != kGreekGap) return c + kCaseDistance;
    if (inRange(c, 0x410, 0x42F)) return c + kCaseDistance;
    return c;
}

std::string foldForSearch(std::string_view text) {
    const std::string utf8 = ensureUtf8(text);
    std::string_view trimmed = utf8;
    while (!trimmed.empty() && isBlankByte(trimmed.front())) trimmed.remove_prefix(1);
    while (!trimmed.empty() && isBlankByte(trimmed.back())) trimmed.remove_suffix(1);
    std::vector<std::uint32_t> codePoints = text::decodeUtf8(trimmed);
    for (std::uint32_t& c : codePoints) c = foldCodePoint(c);
    return text::encodeUtf8(codePoints);
}

}  // namespace qv::core::protocol
