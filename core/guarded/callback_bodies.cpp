#include "core/guarded/callback_bodies.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace qv::core {
namespace {

constexpr int kRecordFloats = 5;
constexpr const char* kInvalidMapKey = "invalid map<K, T> key";

}  // namespace

bool fiveFloatsBefore(const float a[5], const float b[5]) {
    for (int i = 0; i < kRecordFloats; ++i) {
        if (std::isnan(a[i]) || std::isnan(b[i])) return false;
        if (a[i] < b[i]) return true;
        if (b[i] < a[i]) return false;
    }
    return false;
}

DelayedPoster discardingPoster() {
    return [](std::function<void()>, int) { return 0; };
}

std::function<bool(int)> menuFilter(const std::map<int, std::vector<int>>& idsByKey, const std::set<int>& menuIds) {
    return [&idsByKey, &menuIds](int key) {
        const auto found = idsByKey.find(key);
        if (found == idsByKey.end()) throw std::out_of_range(kInvalidMapKey);
        return std::any_of(found->second.begin(), found->second.end(),
                           [&](int id) { return menuIds.count(id) != 0; });
    };
}

}  // namespace qv::core
