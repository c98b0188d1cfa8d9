#include "prefs/records/record_loaders.h"

#include "prefs/store/preferences.h"

#include <exception>

namespace qv::ui {
namespace {

// Decodes the stored record into the output, or leaves it as it was.
template <typename Record, typename Decode>
bool loadInto(Preferences& preferences, const char* key, Record& out, Decode decode) {
    try {
        out = decode(readZuzeRavodiPref(preferences, key));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

StoredValue readZuzeRavodiPref(Preferences& preferences, const char* key) {
    const PreferenceValue* value = preferences.get(kZuzeRavodiSection, key);
    return value != nullptr ? StoredValue(*value) : std::nullopt;
}

bool loadSkillView(Preferences& preferences, SkillView& view) {
    return loadInto(preferences, kSkillViewKey, view, decodeSkillView);
}

bool loadLootPresentation(Preferences& preferences, LootPresentation& presentation, bool load) {
    if (!load) return true;
    return loadInto(preferences, kLootPresentationKey, presentation, decodeLootPresentation);
}

bool loadTooltipPalette(Preferences& preferences, TooltipPalette& palette) {
    return loadInto(preferences, kTooltipPaletteKey, palette, decodeTooltipPalette);
}

}  // namespace qv::ui
