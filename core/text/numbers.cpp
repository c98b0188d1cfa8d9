#include "core/text/numbers.h"

#include "core/errors/asset_error.h"

#include <charconv>
#include <limits>
#include <string>
#include <system_error>

namespace qv::core {
namespace {

constexpr std::string_view kNotANumber = "Sayı değil: ";
constexpr std::string_view kOverflow = "Sayı taşması: ";
constexpr std::int32_t kDigitsAtLimit = 100000;

[[noreturn]] void fail(std::string_view prefix, std::string_view text) {
    std::string message(prefix);
    message += text;
    throw AssetError(message);
}

[[noreturn]] void failEmpty() { fail(kNotANumber, "\"\""); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isFloatBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

std::int64_t parseInteger(std::string_view text) {
    if (text.empty()) failEmpty();
    std::size_t i = 0;
    const bool negative = text[0] == '-';
    if (text[0] == '-' || text[0] == '+') ++i;
    if (i == text.size()) fail(kNotANumber, text);

    const std::uint64_t limit =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1u : 0u);
    std::uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i])) fail(kNotANumber, text);
        const unsigned digit = static_cast<unsigned>(text[i] - '0');
        if (magnitude > (limit - digit) / 10) fail(kOverflow, text);
        magnitude = magnitude * 10 + digit;
    }
    // Negating through unsigned keeps the most negative value defined.
    return negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

std::int32_t parseInt32(std::string_view text) {
    const std::int64_t value = parseInteger(text);
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
        fail(kOverflow, text);
    }
    return static_cast<std::int32_t>(value);
}

float parseFloat(std::string_view text) {
    std::string_view cell = text;
    while (!cell.empty() && isFloatBlank(cell.front())) cell.remove_prefix(1);
    while (!cell.empty() && isFloatBlank(cell.back())) cell.remove_suffix(1);
    if (cell.empty()) failEmpty();

    const char last = cell.back();
    if (last == 'f' || last == 'F' || last == 'd' || last == 'D') cell.remove_suffix(1);
    // from_chars never takes a leading plus, the C conversion does.
    if (!cell.empty() && cell.front() == '+') {
        cell.remove_prefix(1);
        if (!cell.empty() && cell.front() == '-') fail(kNotANumber, text);
    }

    float value = 0.0f;
    const char* end = cell.data() + cell.size();
    const auto [ptr, ec] = std::from_chars(cell.data(), end, value, std::chars_format::general);
    if (ec != std::errc() || ptr != end || cell.empty()) fail(kNotANumber, text);
    return value;
}

std::int32_t parseDigitsAt(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return -1;
    std::int32_t value = 0;
    for (std::size_t i = pos; i < text.size(); ++i) {
        if (!isDigit(text[i]) || value > kDigitsAtLimit) return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace qv::core
