#include "prefs/pc_store/section_file.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <optional>
#include <system_error>
#include <type_traits>
#include <utility>

namespace pcshell {
namespace {

constexpr char kTab = '\t';
constexpr char kLineEnd = '\n';
constexpr char kEscape = '\\';

constexpr char kInt32Letter = 'i';
constexpr char kInt64Letter = 'l';
constexpr char kFloatLetter = 'f';
constexpr char kBoolLetter = 'b';
constexpr char kStringLetter = 's';

bool keepsItsByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The blanks strtol skips in the "C" locale.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// strtol's reading with base 10: leading blanks, an optional sign, then
// digits up to the first other byte. Null when there are no digits or the
// value lies outside min..max.
template <typename Int>
std::optional<Int> leadingInteger(std::string_view text) {
    static_assert(std::is_signed_v<Int>);
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    using Magnitude = std::make_unsigned_t<Int>;
    const Magnitude limit = negative ? Magnitude(Magnitude(std::numeric_limits<Int>::max()) + 1u)
                                     : Magnitude(std::numeric_limits<Int>::max());
    const std::size_t firstDigit = i;
    Magnitude magnitude = 0;
    bool outOfRange = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const auto digit = static_cast<Magnitude>(text[i] - '0');
        if (outOfRange || magnitude > (limit - digit) / 10u) {
            outOfRange = true;
            continue;
        }
        magnitude = static_cast<Magnitude>(magnitude * 10u + digit);
    }
    if (i == firstDigit || outOfRange) return std::nullopt;
    if (!negative) return static_cast<Int>(magnitude);
    // Two's complement: the negated magnitude fits, the most negative value included.
    return static_cast<Int>(Magnitude(0u - magnitude));
}

// strtof's reading in the "C" locale whatever the process locale says:
// blanks, sign, decimal or hexadecimal forms, inf and nan words, trailing
// bytes ignored. Null when nothing converts or the result overflows or
// underflows to zero. strtof also reports a subnormal result as out of range;
// such a value is kept, since the writer writes one for every subnormal
// float stored, and skipping it would lose that value on the next load.
std::optional<float> leadingFloat(const std::string& text) {
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (cLocale == static_cast<locale_t>(nullptr)) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const float value = ::strtof_l(text.c_str(), &end, cLocale);
    if (end == text.c_str()) return std::nullopt;
    if (errno == ERANGE && (value == 0.0f || std::isinf(value))) return std::nullopt;
    return value;
}

template <typename Number>
void appendNumber(std::string& out, Number value) {
    char buffer[32];
    std::to_chars_result result{};
    if constexpr (std::is_floating_point_v<Number>) {
        // The same text as "%.9g" in the "C" locale.
        result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::general, 9);
    } else {
        result = std::to_chars(buffer, buffer + sizeof buffer, value);
    }
    out.append(buffer, result.ptr);
}

void appendEscaped(std::string& out, std::string_view bytes) {
    for (const char c : bytes) {
        switch (c) {
        case kEscape: out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c; break;
        }
    }
}

char typeLetter(const qv::ui::PreferenceValue& value) {
    constexpr char kLetters[] = {kInt32Letter, kInt64Letter, kFloatLetter, kBoolLetter, kStringLetter};
    static_assert(sizeof kLetters == std::variant_size_v<qv::ui::PreferenceValue>);
    return kLetters[value.index()];
}

void appendValueText(std::string& out, const qv::ui::PreferenceValue& value) {
    std::visit(
        [&out](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                out += v ? '1' : '0';
            } else if constexpr (std::is_same_v<T, std::string>) {
                appendEscaped(out, v);
            } else {
                appendNumber(out, v);
            }
        },
        value);
}

std::optional<qv::ui::PreferenceValue> readValue(std::string_view type, std::string text) {
    if (type.size() != 1) return std::nullopt;
    switch (type[0]) {
    case kInt32Letter:
        if (const auto v = leadingInteger<std::int32_t>(text)) return qv::ui::PreferenceValue(*v);
        return std::nullopt;
    case kInt64Letter:
        if (const auto v = leadingInteger<std::int64_t>(text)) return qv::ui::PreferenceValue(*v);
        return std::nullopt;
    case kFloatLetter:
        if (const auto v = leadingFloat(text)) return qv::ui::PreferenceValue(*v);
        return std::nullopt;
    case kBoolLetter: return qv::ui::PreferenceValue(text == "1");
    case kStringLetter: return qv::ui::PreferenceValue(std::move(text));
    default: return std::nullopt;
    }
}

void readLine(std::string_view line, PreferenceSection& values) {
    const std::size_t firstTab = line.find(kTab);
    if (firstTab == std::string_view::npos) return;
    const std::size_t secondTab = line.find(kTab, firstTab + 1);
    if (secondTab == std::string_view::npos) return;
    const std::string_view type = line.substr(firstTab + 1, secondTab - firstTab - 1);
    std::optional<qv::ui::PreferenceValue> value = readValue(type, unescapeField(line.substr(secondTab + 1)));
    if (!value) return;
    values.insert_or_assign(unescapeField(line.substr(0, firstTab)), std::move(*value));
}

}  // namespace

std::string sectionFileName(std::string_view section) {
    std::string name;
    name.reserve(section.size() + 4);
    for (const char c : section) name += keepsItsByte(static_cast<unsigned char>(c)) ? c : '_';
    name += ".tsv";
    return name;
}

std::string escapeField(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    appendEscaped(out, bytes);
    return out;
}

std::string unescapeField(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != kEscape || i + 1 == bytes.size()) {
            out += bytes[i];
            continue;
        }
        switch (const char next = bytes[++i]) {
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        default: out += next; break;
        }
    }
    return out;
}

std::string serializeSection(const PreferenceSection& values) {
    std::string text;
    for (const auto& [key, value] : values) {
        appendEscaped(text, key);
        text += kTab;
        text += typeLetter(value);
        text += kTab;
        appendValueText(text, value);
        text += kLineEnd;
    }
    return text;
}

void parseSection(std::string_view text, PreferenceSection& values) {
    while (!text.empty()) {
        const std::size_t end = text.find(kLineEnd);
        const std::string_view line = text.substr(0, end);
        readLine(line, values);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

}  // namespace pcshell
