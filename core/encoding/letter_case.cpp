#include "core/encoding/letter_case.h"

#include <vector>

#include "core/encoding/code_page.h"
#include "core/encoding/utf8.h"

namespace qv::core::text {
namespace {

constexpr std::uint32_t kCapitalDottedI = 0x0130;
constexpr std::uint32_t kCombiningDotAbove = 0x0307;

bool isLatinExtendedCapital(std::uint32_t c) {
    if (c >= 0x0100 && c <= 0x0136) return c % 2 == 0 && c != kCapitalDottedI;
    if (c >= 0x0139 && c <= 0x0147) return c % 2 == 1;
    if (c >= 0x014A && c <= 0x0176) return c % 2 == 0;
    return c == 0x0179 || c == 0x017B || c == 0x017D;
}

}  // namespace

std::uint32_t lowerCodePoint(std::uint32_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7) ||
        (c >= 0x0391 && c <= 0x03A9 && c != 0x03A2) || (c >= 0x0410 && c <= 0x042F)) {
        return c + 0x20;
    }
    if (c == kCapitalDottedI) return 'i';
    if (c == 0x0178) return 0x00FF;
    if (isLatinExtendedCapital(c)) return c + 1;
    return c;
}

std::uint32_t upperCodePoint(std::uint32_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= 0x00E0 && c <= 0x00FE && c != 0x00F7)) return c - 0x20;
    switch (c) {
        case 0x00B5: return 0x039C;
        case 0x00FF: return 0x0178;
        case 0x011F: return 0x011E;
        case 0x0131: return 'I';
        case 0x0153: return 0x0152;
        case 0x015F: return 0x015E;
        case 0x0161: return 0x0160;
        case 0x017F: return 'S';
        default: break;
    }
    if (c >= 0x0101 && c <= 0x017E && lowerCodePoint(c - 1) == c) return c - 1;
    if ((c >= 0x03B1 && c <= 0x03C9 && c != 0x03C2) || (c >= 0x0430 && c <= 0x044F)) return c - 0x20;
    return c;
}

std::string lowerCase(std::string_view utf8) {
    std::vector<std::uint32_t> lowered;
    for (std::uint32_t c : decodeUtf8(utf8)) {
        if (c == kCapitalDottedI) {
            lowered.push_back('i');
            lowered.push_back(kCombiningDotAbove);
        } else {
            lowered.push_back(lowerCodePoint(c));
        }
    }
    return encodeUtf8(lowered);
}

}  // namespace qv::core::text

namespace qv::core {

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    const auto left = text::decodeUtf8(a);
    const auto right = text::decodeUtf8(b);
    if (left.size() != right.size()) return false;
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (left[i] == right[i]) continue;
        const std::uint32_t upperLeft = text::upperCodePoint(left[i]);
        const std::uint32_t upperRight = text::upperCodePoint(right[i]);
        if (upperLeft == upperRight) continue;
        if (text::lowerCodePoint(upperLeft) == text::lowerCodePoint(upperRight)) continue;
        return false;
    }
    return true;
}

bool sameLatin1NameIgnoringCase(std::string_view a, std::string_view b) {
    return sameNameIgnoringCase(text::latin1ToUtf8(a), text::latin1ToUtf8(b));
}

}  // namespace qv::core
