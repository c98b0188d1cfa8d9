#include "core/encoding/utf8.h"

namespace qv::core {

bool isValidUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        std::uint32_t value;
        std::uint32_t minimum;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, value = lead & 0x1F, minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, value = lead & 0x0F, minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, value = lead & 0x07, minimum = 0x10000;
        } else {
            return false;
        }
        if (n - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned next = bytes[i + k];
            if ((next & 0xC0) != 0x80) return false;
            value = (value << 6) | (next & 0x3F);
        }
        if (value < minimum || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return false;
        i += length;
    }
    return true;
}

}  // namespace qv::core

namespace qv::core::text {

std::vector<std::uint32_t> decodeUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::vector<std::uint32_t> out;
    out.reserve(n);
    std::size_t i = 0;
    while (i < n) {
        const unsigned lead = bytes[i];
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        if (lead < 0xC0) {
            out.push_back(kReplacementCharacter);
            ++i;
            continue;
        }
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if (n - i < length) {
            out.push_back(kReplacementCharacter);
            ++i;
            continue;
        }
        const unsigned leadBits = length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07;
        std::uint32_t value = lead & leadBits;
        for (std::size_t k = 1; k < length; ++k) value = (value << 6) | (bytes[i + k] & 0x3F);
        out.push_back(value);
        i += length;
    }
    return out;
}

void appendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c <= 0xFFFF) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string encodeUtf8(const std::vector<std::uint32_t>& codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (std::uint32_t c : codePoints) appendUtf8(out, c);
    return out;
}

namespace {

std::uint32_t sound(std::uint32_t codePoint) {
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    return surrogate || codePoint > 0x10FFFF ? kReplacementCharacter : codePoint;
}

}  // namespace

std::u32string toUtf32(std::string_view text) {
    std::u32string out;
    for (const std::uint32_t codePoint : decodeUtf8(text)) out.push_back(static_cast<char32_t>(sound(codePoint)));
    return out;
}

std::string fromUtf32(std::u32string_view codePoints) {
    std::string out;
    for (const char32_t codePoint : codePoints) appendUtf8(out, sound(static_cast<std::uint32_t>(codePoint)));
    return out;
}

}  // namespace qv::core::text
