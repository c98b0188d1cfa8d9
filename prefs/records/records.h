#pragma once

#include "prefs/store/preference_value.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// The PC-only versioned records: small structured settings kept as one text
// value each in the section "lumora-pc-zuzeravodi", with the version in the
// key and again in the first field. Encoders refuse anything outside the
// decoders' ranges, so every text written decodes again; decoders check
// every field and throw on the first fault (std::invalid_argument, the
// sub-HUD record qv::ui::StudioError). A missing value decodes to the
// record's defaults; a value of another kind is a type error. No reader
// repairs or rewrites a stored text.
namespace qv::ui {

inline constexpr const char* kZuzeRavodiSection = "lumora-pc-zuzeravodi";
inline constexpr const char* kLootPresentationKey = "looting-effect-v1";
inline constexpr const char* kSkillViewKey = "used-skill-view-v1";
inline constexpr const char* kTooltipPaletteKey = "tooltip-palette-v1";
inline constexpr const char* kSubHudStateKey = "sub-hud-state-v1";
inline constexpr const char* kBuffColumnsKey = "buff-columns-v1";

using StoredValue = std::optional<PreferenceValue>;

// "looting-effect-v1": "1;" enabled ";" grade 0..5 ";" range 8..64.
struct LootPresentation {
    bool saved = false;
    bool enabled = true;
    std::uint8_t grade = 4;
    std::int32_t range = 20;
    bool operator==(const LootPresentation&) const = default;
};

// "used-skill-view-v1": "1;" enabled ";" size 32..112 ";" speed 5..25 (the
// scales of the notice text's size and speed).
struct SkillView {
    bool saved = false;
    bool enabled = true;
    std::int32_t size = 40;
    std::int32_t speed = 20;
    bool operator==(const SkillView&) const = default;
};

// "tooltip-palette-v1": "1", then per slot ";" and eight lower-case hex
// digits (ARGB) or "-". Only slots 0, 1, 2, 3, 5, 8, 9 and 12 may hold a
// colour, and only an opaque one.
struct TooltipPalette {
    std::array<std::optional<std::uint32_t>, 13> slots{};
    bool operator==(const TooltipPalette&) const = default;
};

// "sub-hud-state-v1": version | switches 0..127 | placed | x | y. Version 2
// positions are 0..100000; version 1 ones were pixels (-100000..100000) and
// must be converted by the sub-HUD before the state may be written again.
struct SubHudState {
    std::array<bool, 7> switches{};
    bool placed = false;
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool pixelPoint = false;
    bool operator==(const SubHudState&) const = default;
};

// "buff-columns-v1": "1," enabled "," count 1..10.
struct BuffColumns {
    bool enabled = false;
    std::int32_t count = 10;
    bool operator==(const BuffColumns&) const = default;
};

LootPresentation decodeLootPresentation(const StoredValue& value);
std::string encodeLootPresentation(const LootPresentation& presentation);

SkillView decodeSkillView(const StoredValue& value);
std::string encodeSkillView(const SkillView& view);

TooltipPalette decodeTooltipPalette(const StoredValue& value);
std::string encodeTooltipPalette(const TooltipPalette& palette);

// A missing value gives the sub-HUD's current switches, not placed.
SubHudState decodeSubHudState(const StoredValue& value, const std::array<bool, 7>& currentSwitches);
std::string encodeSubHudState(const SubHudState& state);

BuffColumns decodeBuffColumns(const StoredValue& value);
std::string encodeBuffColumns(const BuffColumns& columns);

}  // namespace qv::ui
