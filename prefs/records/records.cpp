#include "prefs/records/records.h"

#include "prefs/records/record_fields.h"
#include "prefs/studio_error/studio_error.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace qv::ui {
namespace {

using record_fields::canonicalInt;
using record_fields::plainSigned;
using record_fields::split;
using record_fields::textOf;

constexpr std::size_t kLootPresentationMaxBytes = 32;
constexpr std::size_t kSubHudMaxBytes = 96;
constexpr std::size_t kTooltipSlots = 13;
// Slots 0, 1, 2, 3, 5, 8, 9 and 12.
constexpr std::uint32_t kTooltipColourSlots = 0x132F;
constexpr std::uint32_t kOpaque = 0xFF000000u;
constexpr std::int32_t kSubHudPositionLimit = 100000;

std::string flag(bool on) { return on ? "1" : "0"; }

bool isFlag(std::string_view field) { return field == "0" || field == "1"; }

// ---- loot presentation and skill view --------------------------------------

// The two records share a shape: "1;" enabled ";" number ";" number.
struct FourFields {
    bool enabled;
    std::string_view first;
    std::string_view second;
};

std::optional<FourFields> fourFields(std::string_view text) {
    const auto fields = split(text, ';');
    if (fields.size() != 4 || fields[0] != "1" || !isFlag(fields[1])) return std::nullopt;
    return FourFields{fields[1] == "1", fields[2], fields[3]};
}

bool inRange(std::int32_t value, std::int32_t low, std::int32_t high) { return value >= low && value <= high; }

bool presentationInRange(std::uint32_t grade, std::int32_t range) { return grade <= 5 && inRange(range, 8, 64); }

bool skillViewInRange(std::int32_t size, std::int32_t speed) {
    return inRange(size, 32, 112) && inRange(speed, 5, 25);
}

// ---- tooltip palette --------------------------------------------------------

bool mayHoldColour(std::size_t slot) { return ((kTooltipColourSlots >> slot) & 1u) != 0; }

std::optional<std::uint32_t> hexColour(std::string_view field) {
    std::uint32_t colour = 0;
    for (const char c : field) {
        std::uint32_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<std::uint32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        } else {
            return std::nullopt;
        }
        colour = (colour << 4) | digit;
    }
    return colour;
}

void appendHex(std::string& out, std::uint32_t colour) {
    constexpr char kDigits[] = "0123456789abcdef";
    for (int shift = 28; shift >= 0; shift -= 4) out += kDigits[(colour >> shift) & 0xFu];
}

}  // namespace

LootPresentation decodeLootPresentation(const StoredValue& value) {
    if (!value) return {};
    const std::string* text = textOf(*value);
    if (text == nullptr) throw std::invalid_argument("Loot presentation preference type");
    if (text->size() > kLootPresentationMaxBytes) throw std::invalid_argument("Loot presentation preference size");
    const auto fields = fourFields(*text);
    if (!fields) throw std::invalid_argument("Loot presentation preference fields");
    const auto grade = canonicalInt(fields->first);
    if (!grade) throw std::invalid_argument("Loot presentation preference number");
    // A negative grade is a huge one, as an unsigned value.
    if (static_cast<std::uint32_t>(*grade) > 5) throw std::invalid_argument("Loot presentation grade");
    const auto range = canonicalInt(fields->second);
    if (!range) throw std::invalid_argument("Loot presentation preference number");
    if (!presentationInRange(static_cast<std::uint32_t>(*grade), *range)) {
        throw std::invalid_argument("Loot presentation range");
    }
    return {true, fields->enabled, static_cast<std::uint8_t>(*grade), *range};
}

std::string encodeLootPresentation(const LootPresentation& presentation) {
    if (!presentation.saved || !presentationInRange(presentation.grade, presentation.range)) {
        throw std::invalid_argument("OWN loot presentation policy");
    }
    return "1;" + flag(presentation.enabled) + ";" + std::to_string(presentation.grade) + ";" +
           std::to_string(presentation.range);
}

SkillView decodeSkillView(const StoredValue& value) {
    if (!value) return {};
    const std::string* text = textOf(*value);
    if (text == nullptr) throw std::invalid_argument("Skill view type");
    const auto fields = fourFields(*text);
    if (!fields) throw std::invalid_argument("Skill view fields");
    const auto size = canonicalInt(fields->first);
    const auto speed = canonicalInt(fields->second);
    if (!size || !speed) throw std::invalid_argument("Skill view number");
    if (!skillViewInRange(*size, *speed)) throw std::invalid_argument("Skill view range");
    return {true, fields->enabled, *size, *speed};
}

std::string encodeSkillView(const SkillView& view) {
    if (!view.saved || !skillViewInRange(view.size, view.speed)) throw std::invalid_argument("OWN skill view policy");
    return "1;" + flag(view.enabled) + ";" + std::to_string(view.size) + ";" + std::to_string(view.speed);
}

TooltipPalette decodeTooltipPalette(const StoredValue& value) {
    TooltipPalette palette;
    if (!value) return palette;
    const std::string* stored = textOf(*value);
    if (stored == nullptr) throw std::invalid_argument("Tooltip palette type");
    const std::string_view text = *stored;
    if (text.empty() || text.front() != '1') throw std::invalid_argument("Tooltip palette version");

    std::size_t at = 1;
    for (std::size_t slot = 0; slot < kTooltipSlots; ++slot) {
        if (at >= text.size() || text[at] != ';') throw std::invalid_argument("Tooltip palette fields");
        ++at;
        const std::size_t end = std::min(text.find(';', at), text.size());
        const std::string_view field = text.substr(at, end - at);
        at = end;
        if (field == "-") continue;
        if (field.size() != 8) throw std::invalid_argument("Tooltip palette hex length");
        const auto colour = hexColour(field);
        if (!colour) throw std::invalid_argument("Tooltip palette hex");
        palette.slots[slot] = *colour;
    }
    if (at != text.size()) throw std::invalid_argument("Tooltip palette content");
    for (std::size_t slot = 0; slot < kTooltipSlots; ++slot) {
        const auto& colour = palette.slots[slot];
        if (colour && (!mayHoldColour(slot) || (*colour & kOpaque) != kOpaque)) {
            throw std::invalid_argument("Tooltip palette content");
        }
    }
    return palette;
}

std::string encodeTooltipPalette(const TooltipPalette& palette) {
    std::string text = "1";
    for (std::size_t slot = 0; slot < kTooltipSlots; ++slot) {
        const auto& colour = palette.slots[slot];
        text += ';';
        if (!colour) {
            text += '-';
            continue;
        }
        if (!mayHoldColour(slot) || (*colour & kOpaque) != kOpaque) throw std::invalid_argument("Tooltip palette");
        appendHex(text, *colour);
    }
    return text;
}

SubHudState decodeSubHudState(const StoredValue& value, const std::array<bool, 7>& currentSwitches) {
    if (!value) return SubHudState{currentSwitches, false, 0, 0, false};
    const std::string* text = textOf(*value);
    if (text == nullptr) throw StudioError("Invalid SubHUD preference type");
    if (text->size() > kSubHudMaxBytes) throw StudioError("SubHUD preference oversized");
    const auto fields = split(*text, '|');
    if (fields.size() != 5) throw StudioError("Invalid SubHUD preference shape");

    std::int32_t numbers[5] = {};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto number = plainSigned(fields[i]);
        if (!number) throw StudioError("Invalid SubHUD preference integer");
        numbers[i] = *number;
    }
    const auto [version, switches, placed, x, y] = numbers;
    const std::int32_t low = version == 1 ? -kSubHudPositionLimit : 0;
    if ((version != 1 && version != 2) || !inRange(switches, 0, 127) || !inRange(placed, 0, 1) ||
        !inRange(x, low, kSubHudPositionLimit) || !inRange(y, low, kSubHudPositionLimit)) {
        throw StudioError("SubHUD preference outside own schema");
    }

    SubHudState state;
    for (std::size_t i = 0; i < state.switches.size(); ++i) state.switches[i] = ((switches >> i) & 1) != 0;
    state.placed = placed == 1;
    state.x = x;
    state.y = y;
    state.pixelPoint = version == 1 && state.placed;
    return state;
}

std::string encodeSubHudState(const SubHudState& state) {
    if (state.pixelPoint) throw StudioError("SubHUD pixel point must be converted before commit");
    if (state.placed && (!inRange(state.x, 0, kSubHudPositionLimit) || !inRange(state.y, 0, kSubHudPositionLimit))) {
        throw StudioError("SubHUD preference outside own schema");
    }
    int switches = 0;
    for (std::size_t i = 0; i < state.switches.size(); ++i) switches |= state.switches[i] ? 1 << i : 0;
    return "2|" + std::to_string(switches) + "|" + flag(state.placed) + "|" + std::to_string(state.placed ? state.x : 0) +
           "|" + std::to_string(state.placed ? state.y : 0);
}

BuffColumns decodeBuffColumns(const StoredValue& value) {
    if (!value) return {};
    const std::string* text = textOf(*value);
    if (text == nullptr || text->size() < 5 || text->size() > 6 || text->compare(0, 2, "1,") != 0 ||
        ((*text)[2] != '0' && (*text)[2] != '1') || (*text)[3] != ',') {
        throw std::invalid_argument("Invalid own buff column preference");
    }
    const auto count = canonicalInt(std::string_view(*text).substr(4));
    if (!count || !inRange(*count, 1, 10)) throw std::invalid_argument("Invalid own buff column count");
    return {(*text)[2] == '1', *count};
}

std::string encodeBuffColumns(const BuffColumns& columns) {
    if (!inRange(columns.count, 1, 10)) throw std::invalid_argument("Own buff columns must be1..10");
    return std::string("1,") + (columns.enabled ? "1," : "0,") + std::to_string(columns.count);
}

}  // namespace qv::ui
