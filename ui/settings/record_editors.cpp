#include "ui/settings/record_editors.h"

#include "prefs/records/record_commit.h"
#include "prefs/records/record_loaders.h"

#include <stdexcept>

namespace qv::ui {
namespace {

// The texts and failure result of one editor's commit.
struct EditorTexts {
    const char* afterWrite;        // ownership lost right after the write
    const char* writeMismatch;     // the store does not read back what was written
    const char* beforePublish;     // ownership lost before the listener is told
    const char* duringPublication; // ownership lost while the listener was told
    const char* rollbackMismatch;  // the restore does not read back
    const char* foreign;           // a third writer's value was kept
    int failed;
};

constexpr EditorTexts kSkillViewTexts{
    "Skill view owner changed after write", "Skill view palette write mismatch",
    "Skill view owner changed before publish", "Skill view owner changed during publication",
    "Skill view palette rollback mismatch", "Foreign preference changed; never overwrite it", kCommitFailed};

constexpr EditorTexts kTooltipTexts{
    "Tooltip owner changed after write", "Tooltip palette write mismatch", "Tooltip owner changed before publish",
    "Tooltip owner changed during publication", "Tooltip palette rollback mismatch",
    "Foreign preference changed; never overwrite it", kCommitFailed};

constexpr EditorTexts kLootPresentationTexts{
    "Loot presentation commit changed", "Loot presentation commit changed",
    "Loot presentation owner changed before publish", "Loot presentation owner changed after publish",
    "Loot presentation rollback failed", "Foreign preference preserved", kLootPresentationFailed};

template <typename Record>
void finishRequest(RecordEditor<Record>& editor, int failed) {
    editor.requestPending = false;
    ++editor.generation;
    editor.result = failed;
}

template <typename Record>
bool ownsRequest(const RecordEditor<Record>& editor, std::uint64_t requestGeneration) {
    return editor.requestPending && requestGeneration == editor.generation && editor.owns();
}

// The commit every editor runs; `check` may refuse the request with a result
// of its own, `encode` gives the value to store (none removes the record).
template <typename Record, typename Check, typename Encode>
int commitRecord(RecordEditor<Record>& editor, const char* key, const Record& next, std::uint64_t requestGeneration,
                 const EditorTexts& texts, Check check, Encode encode) {
    if (!ownsRequest(editor, requestGeneration)) return kCommitRefused;
    if (const int refused = check(next); refused != kCommitPublished) return refused;
    RecordCommit commit(*editor.preferences, key, editor.lastKnown);
    if (commit.storedChanged()) return kCommitRefused;
    if (next == editor.committed) return kCommitUnchanged;
    try {
        commit.write(encode(next));
        if (!editor.owns()) throw std::runtime_error(texts.afterWrite);
        if (commit.storedValue() != commit.writtenValue()) throw std::runtime_error(texts.writeMismatch);
        if (!editor.owns()) throw std::runtime_error(texts.beforePublish);
        commit.adopt();
        editor.lastKnown = commit.lastKnown();
        editor.committed = next;
        editor.requestPending = false;
        editor.result = kCommitPublished;
        editor.publish(next, ++editor.generation);
        if (!editor.owns()) throw std::runtime_error(texts.duringPublication);
        return kCommitPublished;
    } catch (...) {
        switch (commit.rollback()) {
        case RecordCommit::Rollback::RestoreMismatch: throw std::runtime_error(texts.rollbackMismatch);
        case RecordCommit::Rollback::ForeignKept: throw std::runtime_error(texts.foreign);
        case RecordCommit::Rollback::NothingWritten:
        case RecordCommit::Rollback::NeverReached:
        case RecordCommit::Rollback::Restored: break;
        }
        finishRequest(editor, texts.failed);
        throw;
    }
}

// Any request the record can hold.
template <typename Record>
int anyRequest(const Record&) {
    return kCommitPublished;
}

int presentationRequest(const LootPresentation& presentation) {
    if (!presentation.saved) return kCommitInvalidRequest;
    const bool inRange = presentation.grade <= 5 && presentation.range >= 8 && presentation.range <= 64;
    return inRange ? kCommitPublished : kCommitOutOfRange;
}

}  // namespace

int commitSkillView(SkillViewEditor& editor, const SkillView& next, std::uint64_t requestGeneration) {
    return commitRecord(editor, kSkillViewKey, next, requestGeneration, kSkillViewTexts, anyRequest<SkillView>,
                        [](const SkillView& view) {
        // A view marked as never saved goes back to the built-in one.
        return view.saved ? StoredValue(encodeSkillView(view)) : StoredValue();
    });
}

int commitTooltipPalette(TooltipPaletteEditor& editor, const TooltipPalette& next, std::uint64_t requestGeneration) {
    return commitRecord(editor, kTooltipPaletteKey, next, requestGeneration, kTooltipTexts,
                        anyRequest<TooltipPalette>, [](const TooltipPalette& palette) { return StoredValue(encodeTooltipPalette(palette)); });
}

int commitLootPresentation(LootPresentationEditor& editor, const LootPresentation& next,
                           std::uint64_t requestGeneration) {
    return commitRecord(editor, kLootPresentationKey, next, requestGeneration, kLootPresentationTexts,
                        presentationRequest, [](const LootPresentation& p) { return StoredValue(encodeLootPresentation(p)); });
}

void finishSkillViewRequest(SkillViewEditor& editor) { finishRequest(editor, kCommitFailed); }

void finishTooltipPaletteRequest(TooltipPaletteEditor& editor) { finishRequest(editor, kCommitFailed); }

void finishLootPresentationRequest(LootPresentationEditor& editor) { finishRequest(editor, kLootPresentationFailed); }

StoredValue readSkillViewPref(const SkillViewEditor& editor) {
    return readZuzeRavodiPref(*editor.preferences, kSkillViewKey);
}

StoredValue readTooltipPalettePref(const TooltipPaletteEditor& editor) {
    return readZuzeRavodiPref(*editor.preferences, kTooltipPaletteKey);
}

StoredValue readLootPresentationPref(const LootPresentationEditor& editor) {
    return readZuzeRavodiPref(*editor.preferences, kLootPresentationKey);
}

}  // namespace qv::ui
