#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qv::core {

// Columns 1 to 12 of a skill as the server last overrode them. The array is
// replaced whole with atomic stores, so a reader sees no array or a whole one.
struct SkillRuntimeRules {
    using Columns = std::array<std::int32_t, 12>;  // element N-1 stands for column N
    std::atomic<std::shared_ptr<const Columns>> columns;
};

// One skill of the combat catalog. Copies share one runtime-rules record, so
// an override reaches the sealed copy that readers hold.
struct Skill {
    static constexpr int kColumns = 26;
    static constexpr int kFirstRuntimeColumn = 1;
    static constexpr int kLastRuntimeColumn = 12;

    std::array<std::int32_t, kColumns> values{};  // element 0 is the id
    std::string firstText;
    std::string secondText;
    std::array<std::int32_t, 5> presentation{-1, -1, 44, 44, 44};
    std::int32_t presentationCount = 1;
    float areaValueA = 0.0f;
    float areaValueB = 0.0f;
    bool areaSkill = false;
    float flightValue = 20.0f;
    std::int32_t rogueValueA = 100;
    std::int32_t rogueValueB = 0;
    std::int32_t recoveryValue = 0;
    std::shared_ptr<SkillRuntimeRules> runtimeRules = std::make_shared<SkillRuntimeRules>();
    std::vector<std::int32_t> rogueList;

    std::int32_t id() const { return values[0]; }

    // Column n: for 1 to 12 the runtime override when there is one, else the
    // loaded value; other columns come from `values` (out of range throws
    // std::out_of_range).
    std::int32_t column(int n) const;

    // Column 12 marks area skills with 10, 11 or 12.
    bool isType10To12() const;
};

}  // namespace qv::core
