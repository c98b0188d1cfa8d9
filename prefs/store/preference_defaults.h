#pragma once

#include "prefs/store/preference_value.h"

#include <string_view>

namespace qv::ui {

// The built-in default of a setting the player never changed, or null when
// the pair has none. Pairs match byte for byte; the pointer stays valid until
// the process exits.
const PreferenceValue* preferenceDefault(std::string_view section, std::string_view key);

}  // namespace qv::ui
