#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The first byte of a preferences fuzz input picks the reader the rest goes to.
// Tests write their inputs as seeds with the same first byte.
namespace qv::fuzzing {

enum class PreferenceInput : std::uint8_t {
    SectionFile = 0,
    SavedAccounts = 1,
    LootPresentation = 2,
    SkillView = 3,
    TooltipPalette = 4,
    SubHudState = 5,
    BuffColumns = 6,
    LootSettingsV1 = 7,
    // v2 text, LF, v1 text.
    LootSettingsV2 = 8,
    Count = 9,
};

// The input that hands these bytes to that reader.
inline std::string preferenceInput(PreferenceInput input, std::string_view bytes) {
    return static_cast<char>(input) + std::string(bytes);
}

}  // namespace qv::fuzzing
