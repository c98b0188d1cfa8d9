#include "assets/combat/skill.h"

namespace qv::core {

namespace {
constexpr int kTypeColumn = 12;
}  // namespace

std::int32_t Skill::column(int n) const {
    if (n >= kFirstRuntimeColumn && n <= kLastRuntimeColumn) {
        if (const auto rules = runtimeRules->columns.load()) return (*rules)[n - 1];
    }
    return values.at(static_cast<std::size_t>(n));
}

bool Skill::isType10To12() const {
    const std::int32_t type = column(kTypeColumn);
    return type >= 10 && type <= 12;
}

}  // namespace qv::core
