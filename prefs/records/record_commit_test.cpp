#include "prefs/records/record_commit.h"

#include "prefs/pc_store/pc_preferences.h"
#include "prefs/records/record_loaders.h"
#include "testing/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qv::ui::PreferenceValue;
using qv::ui::RecordCommit;
using qv::ui::StoredValue;
using Outcome = RecordCommit::Rollback;

StoredValue text(std::string s) { return StoredValue(PreferenceValue(std::move(s))); }

class RecordCommitTest : public ::testing::Test {
protected:
    StoredValue stored() { return qv::ui::readZuzeRavodiPref(store, qv::ui::kSkillViewKey); }
    // Another writer of the same record, through the same store.
    void thirdWriter(const std::string& value) { store.set(qv::ui::kZuzeRavodiSection, qv::ui::kSkillViewKey, value); }

    qv::testing::TempDir dir;
    pcshell::PcPreferences store{dir.path().string()};
};

TEST_F(RecordCommitTest, RollbackPutsTheEarlierValueBackOverItsOwnWrite) {
    thirdWriter("1;1;40;20");
    RecordCommit commit(store, qv::ui::kSkillViewKey, text("1;1;40;20"));
    EXPECT_FALSE(commit.storedChanged());
    commit.write(text("1;0;50;10"));
    EXPECT_TRUE(commit.written());
    EXPECT_EQ(stored(), text("1;0;50;10"));
    EXPECT_EQ(commit.rollback(), Outcome::Restored);
    EXPECT_EQ(stored(), text("1;1;40;20"));
    EXPECT_FALSE(commit.written());
    EXPECT_EQ(commit.rollback(), Outcome::NothingWritten);

    // A record that did not exist before is removed again.
    RecordCommit fresh(store, qv::ui::kTooltipPaletteKey, std::nullopt);
    fresh.write(text("1;-;-;-;-;-;-;-;-;-;-;-;-;-"));
    EXPECT_EQ(fresh.rollback(), Outcome::Restored);
    EXPECT_EQ(store.get(qv::ui::kZuzeRavodiSection, qv::ui::kTooltipPaletteKey), nullptr);
}

TEST_F(RecordCommitTest, AThirdWritersValueIsNeverOverwritten) {
    RecordCommit commit(store, qv::ui::kSkillViewKey, std::nullopt);
    commit.write(text("1;0;50;10"));
    thirdWriter("1;1;60;15");
    EXPECT_EQ(commit.rollback(), Outcome::ForeignKept);
    EXPECT_EQ(stored(), text("1;1;60;15"));
    EXPECT_TRUE(commit.written());

    // Refused before writing: the stored value moved on since it was seen.
    RecordCommit late(store, qv::ui::kSkillViewKey, std::nullopt);
    EXPECT_TRUE(late.storedChanged());
}

TEST_F(RecordCommitTest, AWriteThatNeverReachedTheStoreNeedsNoRestore) {
    thirdWriter("1;1;40;20");
    RecordCommit commit(store, qv::ui::kSkillViewKey, text("1;1;40;20"));
    commit.write(std::nullopt);
    EXPECT_EQ(stored(), std::nullopt);
    thirdWriter("1;1;40;20");
    EXPECT_EQ(commit.rollback(), Outcome::NeverReached);
    EXPECT_FALSE(commit.written());

    commit.write(text("1;1;41;20"));
    commit.adopt();
    EXPECT_EQ(commit.lastKnown(), text("1;1;41;20"));
    EXPECT_EQ(commit.rollback(), Outcome::NothingWritten);
    EXPECT_EQ(stored(), text("1;1;41;20"));
}

// A store that keeps the record's value once written, so that a restore
// cannot take: the real store always takes it.
class StoreKeepingOneValue final : public qv::ui::Preferences {
public:
    StoreKeepingOneValue(qv::ui::Preferences& inner, std::string kept) : inner_(inner), kept_(std::move(kept)) {}
    const PreferenceValue* get(const std::string& s, const std::string& k) override { return inner_.get(s, k); }
    void set(const std::string& s, const std::string& k, PreferenceValue v) override {
        const PreferenceValue* now = inner_.get(s, k);
        if (now == nullptr || *now != PreferenceValue(kept_)) inner_.set(s, k, std::move(v));
    }
    void remove(const std::string& s, const std::string& k) override { inner_.remove(s, k); }

private:
    qv::ui::Preferences& inner_;
    std::string kept_;
};

TEST_F(RecordCommitTest, ARestoreThatDoesNotReadBackIsReported) {
    thirdWriter("1;1;40;20");
    StoreKeepingOneValue stubborn(store, "1;0;50;10");
    RecordCommit commit(stubborn, qv::ui::kSkillViewKey, text("1;1;40;20"));
    commit.write(text("1;0;50;10"));
    EXPECT_EQ(commit.rollback(), Outcome::RestoreMismatch);
    EXPECT_TRUE(commit.written());
}

}  // namespace
