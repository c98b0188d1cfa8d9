#include "prefs/fallbacks/preference_fallbacks.h"

namespace qv::ui {

PreferenceFallbacks& preferenceFallbacks() {
    static PreferenceFallbacks values;
    return values;
}

}  // namespace qv::ui
