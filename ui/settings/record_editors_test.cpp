#include "ui/settings/record_editors.h"

#include "prefs/pc_store/pc_preferences.h"
#include "prefs/records/record_loaders.h"
#include "testing/support/error_text.h"
#include "testing/support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using qv::ui::PreferenceValue;
using qv::ui::SkillView;
using qv::ui::StoredValue;
using qv::testing::errorText;

StoredValue text(std::string s) { return StoredValue(PreferenceValue(std::move(s))); }

class RecordEditors : public ::testing::Test {
protected:
    StoredValue stored(const char* key) { return qv::ui::readZuzeRavodiPref(store, key); }
    void thirdWriter(const char* key, const std::string& value) { store.set(qv::ui::kZuzeRavodiSection, key, value); }

    // An editor that saw the stored record and has a request open.
    template <typename Editor>
    void open(Editor& editor, const char* key) {
        editor.lastKnown = stored(key);
        editor.requestPending = true;
    }

    qv::testing::TempDir dir;
    pcshell::PcPreferences store{dir.path().string()};
};

TEST_F(RecordEditors, ACommitWritesReadsBackAndPublishes) {
    qv::ui::SkillViewEditor editor(store);
    std::vector<std::pair<SkillView, std::uint64_t>> published;
    editor.publish = [&](const SkillView& view, std::uint64_t generation) { published.emplace_back(view, generation); };
    open(editor, qv::ui::kSkillViewKey);

    const SkillView next{true, false, 50, 10};
    EXPECT_EQ(qv::ui::commitSkillView(editor, next, 0), qv::ui::kCommitPublished);
    EXPECT_EQ(stored(qv::ui::kSkillViewKey), text("1;0;50;10"));
    EXPECT_EQ(editor.lastKnown, text("1;0;50;10"));
    EXPECT_EQ(editor.committed, next);
    EXPECT_FALSE(editor.requestPending);
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published[0].second, 1u);

    // The same settings again change nothing; a stale request is refused.
    editor.requestPending = true;
    EXPECT_EQ(qv::ui::commitSkillView(editor, next, 1), qv::ui::kCommitUnchanged);
    EXPECT_EQ(qv::ui::commitSkillView(editor, {true, true, 60, 10}, 0), qv::ui::kCommitRefused);

    // Marked as never saved: the record goes, the built-in view comes back.
    EXPECT_EQ(qv::ui::commitSkillView(editor, SkillView{}, 1), qv::ui::kCommitPublished);
    EXPECT_EQ(stored(qv::ui::kSkillViewKey), std::nullopt);
}

TEST_F(RecordEditors, AValueChangedByAnotherWriterSinceOpeningIsNotOverwritten) {
    qv::ui::TooltipPaletteEditor editor(store);
    open(editor, qv::ui::kTooltipPaletteKey);
    const std::string foreign = "1;ff000000;-;-;-;-;-;-;-;-;-;-;-;-";
    thirdWriter(qv::ui::kTooltipPaletteKey, foreign);
    qv::ui::TooltipPalette palette;
    palette.slots[1] = 0xff112233u;
    EXPECT_EQ(qv::ui::commitTooltipPalette(editor, palette, 0), qv::ui::kCommitRefused);
    EXPECT_EQ(stored(qv::ui::kTooltipPaletteKey), text(foreign));
    EXPECT_EQ(qv::ui::readTooltipPalettePref(editor), text(foreign));
}

// The three editors fail the same way with their own texts and results.
struct FailureCase {
    const char* name;
    const char* key;
    // Runs the commit of a change on an editor that owns the given callable.
    std::function<int(qv::ui::Preferences&, std::function<bool()> owns)> commit;
    const char* afterWrite;
    const char* foreign;
    int failed;
};

std::vector<FailureCase> failureCases() {
    return {
        {"skill-view", qv::ui::kSkillViewKey,
         [](qv::ui::Preferences& store, std::function<bool()> owns) {
             qv::ui::SkillViewEditor editor(store);
             editor.requestPending = true;
             editor.lastKnown = qv::ui::readSkillViewPref(editor);
             editor.owns = std::move(owns);
             qv::ui::commitSkillView(editor, {true, false, 50, 10}, 0);
             return editor.result;
         },
         "Skill view owner changed after write", "Foreign preference changed; never overwrite it", 6},
        {"tooltip", qv::ui::kTooltipPaletteKey,
         [](qv::ui::Preferences& store, std::function<bool()> owns) {
             qv::ui::TooltipPaletteEditor editor(store);
             editor.requestPending = true;
             editor.lastKnown = qv::ui::readTooltipPalettePref(editor);
             editor.owns = std::move(owns);
             qv::ui::TooltipPalette palette;
             palette.slots[12] = 0xff445566u;
             qv::ui::commitTooltipPalette(editor, palette, 0);
             return editor.result;
         },
         "Tooltip owner changed after write", "Foreign preference changed; never overwrite it", 6},
        {"loot-presentation", qv::ui::kLootPresentationKey,
         [](qv::ui::Preferences& store, std::function<bool()> owns) {
             qv::ui::LootPresentationEditor editor(store);
             editor.requestPending = true;
             editor.lastKnown = qv::ui::readLootPresentationPref(editor);
             editor.owns = std::move(owns);
             qv::ui::commitLootPresentation(editor, {true, true, 5, 64}, 0);
             return editor.result;
         },
         "Loot presentation commit changed", "Foreign preference preserved", 5},
    };
}

TEST_F(RecordEditors, AFailureAfterTheWriteRestoresOnlyTheCommitsOwnValue) {
    for (const FailureCase& c : failureCases()) {
        SCOPED_TRACE(c.name);
        // Ownership lost right after the write, the earlier record exists.
        const std::string earlier = c.key == std::string(qv::ui::kSkillViewKey) ? "1;1;40;20"
                                    : c.key == std::string(qv::ui::kTooltipPaletteKey)
                                        ? "1;-;-;-;-;-;-;-;-;-;-;-;-;-"
                                        : "1;1;4;20";
        thirdWriter(c.key, earlier);
        int checks = 0;
        EXPECT_EQ(errorText([&] { c.commit(store, [&] { return checks++ == 0; }); }), c.afterWrite);
        EXPECT_EQ(stored(c.key), text(earlier));

        // The record did not exist: it is removed again.
        store.remove(qv::ui::kZuzeRavodiSection, c.key);
        checks = 0;
        EXPECT_EQ(errorText([&] { c.commit(store, [&] { return checks++ == 0; }); }), c.afterWrite);
        EXPECT_EQ(stored(c.key), std::nullopt);

        // A third writer stored its value meanwhile: it stays, and the error says so.
        checks = 0;
        EXPECT_EQ(errorText([&] {
                      c.commit(store, [&] {
                          if (checks++ == 0) return true;
                          thirdWriter(c.key, earlier);
                          return false;
                      });
                  }),
                  c.foreign);
        EXPECT_EQ(stored(c.key), text(earlier));
        store.remove(qv::ui::kZuzeRavodiSection, c.key);
    }
}

TEST_F(RecordEditors, AFailureBeforeTheWriteChangesNothingAndEndsTheRequest) {
    thirdWriter(qv::ui::kSkillViewKey, "1;1;40;20");
    qv::ui::SkillViewEditor editor(store);
    open(editor, qv::ui::kSkillViewKey);
    EXPECT_EQ(errorText([&] { qv::ui::commitSkillView(editor, {true, true, 200, 10}, 0); }), "OWN skill view policy");
    EXPECT_EQ(editor.result, qv::ui::kCommitFailed);
    EXPECT_FALSE(editor.requestPending);
    EXPECT_EQ(editor.generation, 1u);
    EXPECT_EQ(stored(qv::ui::kSkillViewKey), text("1;1;40;20"));

    qv::ui::LootPresentationEditor loot(store);
    open(loot, qv::ui::kLootPresentationKey);
    EXPECT_EQ(qv::ui::commitLootPresentation(loot, {false, true, 4, 20}, 0), qv::ui::kCommitInvalidRequest);
    EXPECT_EQ(qv::ui::commitLootPresentation(loot, {true, true, 6, 20}, 0), qv::ui::kCommitOutOfRange);
    EXPECT_EQ(stored(qv::ui::kLootPresentationKey), std::nullopt);
    qv::ui::finishLootPresentationRequest(loot);
    EXPECT_EQ(loot.result, qv::ui::kLootPresentationFailed);
    EXPECT_EQ(qv::ui::commitLootPresentation(loot, {true, true, 4, 21}, 0), qv::ui::kCommitRefused);
}

}  // namespace
