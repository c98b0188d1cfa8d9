#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace qv::core {

class AssetSource;

inline constexpr int kCospreBonusValues = 23;

using CospreBonus = std::array<std::int32_t, kCospreBonusValues>;

// Costume item id -> its bonus values, shared with the item rows that carry them.
using CospreBonuses = std::unordered_map<std::int64_t, std::shared_ptr<const CospreBonus>>;

// Reads "live/cospre-bonuses.tsv"; throws AssetError.
CospreBonuses loadCospreBonuses(const AssetSource& source);

}  // namespace qv::core
