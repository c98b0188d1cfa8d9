#include "ui/world/player_order.h"

#include <cmath>

namespace qv::ui {
namespace {

// An id without a value counts as 0. Values that are not numbers sort after
// all others, so the order stays a strict weak order that sorting can rely on.
struct SortKey {
    bool notANumber = false;
    float value = 0.0f;
};

SortKey sortKey(const std::unordered_map<int, float>& values, int id) {
    const auto found = values.find(id);
    const float value = found == values.end() ? 0.0f : found->second;
    if (std::isnan(value)) return SortKey{true, 0.0f};
    return SortKey{false, value};
}

}  // namespace

std::function<bool(int a, int b)> playerOrdering(const int& firstId, const std::unordered_map<int, float>& values) {
    return [&firstId, &values](int a, int b) {
        if (a == b) return false;
        if (a == firstId) return true;
        if (b == firstId) return false;
        const SortKey ka = sortKey(values, a);
        const SortKey kb = sortKey(values, b);
        if (ka.notANumber != kb.notANumber) return kb.notANumber;
        if (ka.value != kb.value) return ka.value < kb.value;
        return a < b;  // equal values: a fixed order
    };
}

}  // namespace qv::ui
