#include "assets/items/item_badge.h"

#include <algorithm>

namespace qv::core {
namespace {

constexpr std::uint64_t kRetiredItems[] = {340120791, 340520792, 340640795};
constexpr const char* kOldBadge = "OLD";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string itemBadge(std::string_view name, std::uint64_t id) {
    if (std::find(std::begin(kRetiredItems), std::end(kRetiredItems), id) != std::end(kRetiredItems)) return kOldBadge;
    if (name.starts_with("Old ") || name.starts_with("OLD ")) return kOldBadge;
    // "...(+12)": the digits between the final "(+" and the closing parenthesis.
    if (!name.ends_with(')')) return {};
    const std::string_view inner = name.substr(0, name.size() - 1);
    std::size_t digits = 0;
    while (digits < inner.size() && isDigit(inner[inner.size() - 1 - digits])) ++digits;
    if (digits == 0 || inner.size() < digits + 2) return {};
    const std::size_t plus = inner.size() - digits - 1;
    if (inner[plus] != '+' || inner[plus - 1] != '(') return {};
    return std::string(inner.substr(plus));
}

}  // namespace qv::core
