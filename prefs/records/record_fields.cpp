#include "prefs/records/record_fields.h"

#include <charconv>
#include <limits>

namespace qv::ui::record_fields {
namespace {

bool allDigits(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Digits only, any number of leading zeros, at most `limit`.
std::optional<std::uint64_t> digitsValue(std::string_view digits, std::uint64_t limit) {
    if (!allDigits(digits)) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : digits) {
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > limit) return std::nullopt;
    }
    return value;
}

}  // namespace

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t at = text.find(separator);
        fields.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return fields;
        text.remove_prefix(at + 1);
    }
}

std::optional<std::int32_t> canonicalInt(std::string_view field) {
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc() || end != field.data() + field.size()) return std::nullopt;
    char rendered[16];
    const auto written = std::to_chars(rendered, rendered + sizeof rendered, value);
    if (std::string_view(rendered, static_cast<std::size_t>(written.ptr - rendered)) != field) return std::nullopt;
    return value;
}

std::optional<std::uint32_t> plainUnsigned(std::string_view field) {
    const auto value = digitsValue(field, std::numeric_limits<std::uint32_t>::max());
    if (!value) return std::nullopt;
    return static_cast<std::uint32_t>(*value);
}

std::optional<std::int32_t> plainSigned(std::string_view field) {
    const bool negative = !field.empty() && field.front() == '-';
    if (negative) field.remove_prefix(1);
    const std::uint64_t limit = std::uint64_t{std::numeric_limits<std::int32_t>::max()} + (negative ? 1 : 0);
    const auto magnitude = digitsValue(field, limit);
    if (!magnitude) return std::nullopt;
    const auto value = static_cast<std::int64_t>(*magnitude);
    return static_cast<std::int32_t>(negative ? -value : value);
}

const std::string* textOf(const PreferenceValue& value) { return std::get_if<std::string>(&value); }

}  // namespace qv::ui::record_fields
