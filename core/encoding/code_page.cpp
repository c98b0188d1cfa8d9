#include "core/encoding/code_page.h"

#include <array>

#include "core/encoding/utf8.h"
#include "core/errors/protocol_error.h"

namespace qv::core::text {
namespace {

constexpr std::uint32_t kUndefined = kReplacementCharacter;
constexpr char kUnencodable = '?';
constexpr const char* kServerTextRefused = "The text is empty, invalid or too long";

// Windows-1254 above 0x7F. The upper half is ISO-8859-1 except the six
// Turkish letters at 0xD0, 0xDD, 0xDE, 0xF0, 0xFD and 0xFE.
constexpr std::array<std::uint16_t, 128> kHighHalf = [] {
    std::array<std::uint16_t, 128> table{};
    constexpr std::uint16_t punctuation[32] = {
        0x20AC, kUndefined, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, kUndefined, kUndefined, kUndefined,
        kUndefined, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, kUndefined, kUndefined, 0x0178};
    for (int i = 0; i < 32; ++i) table[i] = punctuation[i];
    for (int i = 32; i < 128; ++i) table[i] = static_cast<std::uint16_t>(0x80 + i);
    table[0xD0 - 0x80] = 0x011E;  // Ğ
    table[0xDD - 0x80] = 0x0130;  // İ
    table[0xDE - 0x80] = 0x015E;  // Ş
    table[0xF0 - 0x80] = 0x011F;  // ğ
    table[0xFD - 0x80] = 0x0131;  // ı
    table[0xFE - 0x80] = 0x015F;  // ş
    return table;
}();

// The byte of a code point, or -1. The table is searched from its end.
int legacyByte(std::uint32_t c) {
    if (c < 0x80) return static_cast<int>(c);
    if (c == kUndefined) return -1;
    for (int i = 127; i >= 0; --i) {
        if (kHighHalf[i] == c) return 0x80 + i;
    }
    return -1;
}

bool isAscii(std::string_view text) {
    for (char ch : text) {
        if (static_cast<unsigned char>(ch) >= 0x80) return false;
    }
    return true;
}

}  // namespace

std::uint32_t legacyCodePoint(unsigned char byte) {
    return byte < 0x80 ? byte : kHighHalf[byte - 0x80];
}

bool isLegacyEncodable(std::string_view utf8) {
    for (std::uint32_t c : decodeUtf8(utf8)) {
        if (legacyByte(c) < 0) return false;
    }
    return true;
}

std::string encodeForServer(std::string_view utf8, std::size_t maxBytes) {
    auto isTrimmed = [](char ch) { return static_cast<unsigned char>(ch) <= 0x20; };
    std::size_t begin = 0;
    std::size_t end = utf8.size();
    while (begin < end && isTrimmed(utf8[begin])) ++begin;
    while (end > begin && isTrimmed(utf8[end - 1])) --end;
    const std::string_view trimmed = utf8.substr(begin, end - begin);

    const bool refused = trimmed.empty() || trimmed.find_first_of(std::string_view("\n\r\0", 3)) != std::string_view::npos ||
                         !isLegacyEncodable(trimmed) || utf8ToLegacyText(trimmed).size() > maxBytes;
    if (refused) throw protocol::ProtocolError(kServerTextRefused, 0);
    return std::string(trimmed);
}

std::string latin1ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char ch : text) appendUtf8(out, static_cast<unsigned char>(ch));
    return out;
}

}  // namespace qv::core::text

namespace qv::core {

std::string ensureUtf8(std::string_view text) {
    if (text::isAscii(text) || isValidUtf8(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() * 2);
    for (char ch : text) text::appendUtf8(out, text::legacyCodePoint(static_cast<unsigned char>(ch)));
    return out;
}

std::string utf8ToLegacyText(std::string_view utf8) {
    const auto codePoints = text::decodeUtf8(utf8);
    std::string out;
    out.reserve(codePoints.size());
    for (std::uint32_t c : codePoints) {
        const int byte = text::legacyByte(c);
        out.push_back(byte < 0 ? text::kUnencodable : static_cast<char>(byte));
    }
    return out;
}

std::string latinLower(std::string text) {
    for (char& ch : text) {
        const unsigned char b = static_cast<unsigned char>(ch);
        if ((b >= 0x41 && b <= 0x5A) || (b >= 0xC0 && b <= 0xDE && b != 0xD7)) ch = static_cast<char>(b + 0x20);
    }
    return text;
}

}  // namespace qv::core
