#include "prefs/hidden_ui/hidden_ui_level.h"

#include "prefs/store/preferences.h"

namespace qv::ui {

std::int32_t hiddenUiLevel(Preferences& preferences) {
    const PreferenceValue* stored = preferences.get("game-ui", "hidden");
    if (stored == nullptr) return 0;
    const auto* level = std::get_if<std::int32_t>(stored);
    return level != nullptr ? *level : 0;
}

}  // namespace qv::ui
