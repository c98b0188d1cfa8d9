#pragma once

#include "prefs/records/records.h"

namespace qv::ui {

class Preferences;

// The value of a key of "lumora-pc-zuzeravodi", absent when not stored.
StoredValue readZuzeRavodiPref(Preferences& preferences, const char* key);

// The game UI's readers of the records: false on any decoding fault, with the
// output untouched (a missing record is no fault: the defaults come back).
bool loadSkillView(Preferences& preferences, SkillView& view);
// Returns true at once when not asked to load.
bool loadLootPresentation(Preferences& preferences, LootPresentation& presentation, bool load);
bool loadTooltipPalette(Preferences& preferences, TooltipPalette& palette);

}  // namespace qv::ui
