#pragma once

#include "prefs/records/records.h"

#include <cstdint>
#include <functional>

namespace qv::ui {

class Preferences;

// One editor of the options window over a versioned record: the record it
// last committed, the stored value it last saw, its pending request and the
// owner check and listener the options window gives it. Used on the thread
// that owns the options window.
template <typename Record>
struct RecordEditor {
    explicit RecordEditor(Preferences& store) : preferences(&store) {}

    Preferences* preferences;
    Record committed{};
    StoredValue lastKnown;
    bool requestPending = false;
    std::uint64_t generation = 0;
    int result = 0;
    // False once the options window no longer owns this editor.
    std::function<bool()> owns = [] { return true; };
    // Told about each committed record with its new generation.
    std::function<void(const Record&, std::uint64_t generation)> publish = [](const Record&, std::uint64_t) {};
};

using SkillViewEditor = RecordEditor<SkillView>;
using TooltipPaletteEditor = RecordEditor<TooltipPalette>;
using LootPresentationEditor = RecordEditor<LootPresentation>;

// Result codes of the commits.
inline constexpr int kCommitPublished = 0;
inline constexpr int kCommitUnchanged = 1;
inline constexpr int kCommitRefused = 2;
inline constexpr int kCommitInvalidRequest = 3;
inline constexpr int kCommitOutOfRange = 4;
inline constexpr int kLootPresentationFailed = 5;
inline constexpr int kCommitFailed = 6;

// Commits the request of the given generation: 2 when the editor no longer
// owns it, its generation is stale or the stored value changed since the
// editor saw it (nothing written); 1 when nothing changes; 0 once written,
// read back and published. A failure after the write puts the earlier value
// back only while the store still holds this commit's value, ends the
// request with the failure result and goes on to the caller; a value another
// writer stored meanwhile stays, and the error then says so. A skill view
// marked as never saved removes the record.
int commitSkillView(SkillViewEditor& editor, const SkillView& next, std::uint64_t requestGeneration);
int commitTooltipPalette(TooltipPaletteEditor& editor, const TooltipPalette& next, std::uint64_t requestGeneration);
// Also 3 for a presentation marked as never saved and 4 for values out of
// range; its failure result is 5.
int commitLootPresentation(LootPresentationEditor& editor, const LootPresentation& next,
                           std::uint64_t requestGeneration);

// End the pending request with the failure result.
void finishSkillViewRequest(SkillViewEditor& editor);
void finishTooltipPaletteRequest(TooltipPaletteEditor& editor);
void finishLootPresentationRequest(LootPresentationEditor& editor);

StoredValue readSkillViewPref(const SkillViewEditor& editor);
StoredValue readTooltipPalettePref(const TooltipPaletteEditor& editor);
StoredValue readLootPresentationPref(const LootPresentationEditor& editor);

}  // namespace qv::ui
