#pragma once

#include "prefs/store/preference_value.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace qv::ui {

class Preferences;

using PreferencePair = std::pair<std::string, std::string>;
using PreferencePairView = std::pair<std::string_view, std::string_view>;

// Section first, then key, both as unsigned byte strings; looks pairs up
// without building strings.
struct PreferencePairLess {
    using is_transparent = void;
    bool operator()(const PreferencePair& a, const PreferencePair& b) const;
    bool operator()(const PreferencePair& a, const PreferencePairView& b) const;
    bool operator()(const PreferencePairView& a, const PreferencePair& b) const;
};

using PreferenceDefaultTable = std::map<PreferencePair, PreferenceValue, PreferencePairLess>;

// The built-in defaults of the settings a player never changed (int32, float
// and bool only). Never written to the store: saving writes only what was set.
const PreferenceDefaultTable& preferenceDefaults();

// The built-in default of a setting the player never changed, or null when
// the pair has none. Pairs match byte for byte; the pointer stays valid until
// the process exits.
const PreferenceValue* preferenceDefault(std::string_view section, std::string_view key);

// The default when it has the kind asked for, else false or 0.
bool preferenceDefaultBool(const char* section, const char* key);
std::int32_t preferenceDefaultInt(const char* section, const char* key);

// Generic typed reads (the int32 one is Preferences::intOr): the stored value
// of the kind looked for, else the built-in default of that kind, else the
// fallback. A value of another kind counts as missing; kinds never convert.
bool prefBool(Preferences& preferences, const std::string& section, const std::string& key, bool fallback);
float prefFloat(Preferences& preferences, const std::string& section, const std::string& key, float fallback);
std::string prefString(Preferences& preferences, const std::string& section, const std::string& key,
                       const std::string& fallback);

}  // namespace qv::ui
