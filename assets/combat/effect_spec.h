#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace qv::core {

class AssetSource;

inline constexpr const char* kBuffEffectsPath = "live/buff-effects.tsv";

// One timed effect, as "live/buff-effects.tsv" defines it.
struct EffectSpec {
    std::int32_t id = 0;
    std::int32_t kind = 0;
    std::int32_t type = 0;
    std::int32_t durationSeconds = 0;
    std::array<std::int32_t, 4> extraValues{};  // columns 5-8
    bool flag = false;                          // column 4 is exactly "1"
    bool secondFlag = false;
    std::string text;  // column 9
};

using BuffEffects = std::unordered_map<std::int32_t, std::shared_ptr<const EffectSpec>>;

// Reads the whole table; a later row with the same id replaces the earlier
// one. Throws AssetError (or the integer parser's errors); a row shorter than
// ten columns throws std::out_of_range.
BuffEffects loadBuffEffects(const AssetSource& source);

}  // namespace qv::core
