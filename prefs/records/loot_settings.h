#pragma once

#include "prefs/records/records.h"

#include <array>
#include <cstdint>
#include <string>

namespace qv::ui {

class Preferences;

inline constexpr const char* kLootSettingsV1Key = "loot-settings-v1";
inline constexpr const char* kLootSettingsV2Key = "loot-settings-v2";

// The automation's loot settings. "loot-settings-v1" holds "1," flags ","
// price; "loot-settings-v2" adds the extended fields and a mirror of v1 as it
// was when v2 was written, so that a v1 changed later by an older writer
// wins over the switches and price that v2 remembers.
struct LootSettings {
    std::array<bool, 10> switches{true, true, true, true, true, true, true, true, true, true};
    bool extendedA = false;
    bool extendedB = true;
    std::uint8_t extendedNumber = 255;
    std::uint8_t grade = 7;
    std::uint32_t price = 0;

    bool operator==(const LootSettings&) const = default;

    // Makes these the process's current loot settings.
    void publish() const;
    // True when an extended field differs from its default, which is when a
    // save has to write v2.
    bool usesExtendedFields() const;
};

// The current loot settings of the process; a new game session copies them.
LootSettings currentLootSettings();

LootSettings decodeLootSettingsV1(const std::string& text);
// The current v1 value decides whether v2's switches and price still count.
LootSettings decodeLootSettingsV2(const StoredValue& v2, const StoredValue& v1);
std::string encodeLootSettingsV1(const LootSettings& settings);
std::string encodeLootSettingsV2(const LootSettings& settings, const StoredValue& currentV1);
// The defaults when absent.
LootSettings readLootSettingsV1(const StoredValue& v1);

struct StoredLootSettings {
    StoredValue v1;
    StoredValue v2;
    LootSettings effective;
};

// Both stored records and the settings they give; throws the decoders' errors.
StoredLootSettings loadLootSettings(Preferences& preferences);

}  // namespace qv::ui
