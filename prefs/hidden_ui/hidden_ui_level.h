#pragma once

#include <cstdint>

namespace qv::ui {

class Preferences;

// The player's hidden-UI bits ("game-ui"/"hidden"): the stored int32 alone,
// 0 otherwise. The built-in default (7936) is deliberately not consulted, so
// toggling a bit on a fresh store starts from no hidden elements.
std::int32_t hiddenUiLevel(Preferences& preferences);

}  // namespace qv::ui
