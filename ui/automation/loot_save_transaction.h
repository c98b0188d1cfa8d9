#pragma once

#include "prefs/records/loot_settings.h"
#include "prefs/records/record_commit.h"

namespace qv::ui {
class Preferences;
}

namespace qv::ui::draft::loot_save {

// One save of the automation's loot settings, run by the loot save broker on
// its own thread: write, then confirm (publish) or cancel (undo). It writes
// "loot-settings-v2" when a v2 record exists or an extended field differs
// from its default, else "loot-settings-v1"; the other record is never
// touched. A value another writer stored is never overwritten.
class Transaction {
public:
    enum State : int {
        kNew = 0,
        kWritten = 1,
        kPublished = 2,
        kNothingToWrite = 3,
        kStoredValueChanged = 4,  // a stored record is not what the transaction expects
        kForeignWrite = 5,        // another writer replaced the transaction's write
        kUndone = 6,              // undone, or nothing written
        kFailed = 7,
    };

    // The records as they were when the settings were loaded, and the
    // settings to save; throws the decoders' and encoders' errors.
    Transaction(Preferences& preferences, StoredValue oldV1, StoredValue oldV2, LootSettings newSettings);

    int write();
    // Publishes the new settings once both records hold what this save
    // expects; acts in states 1 and 3 only.
    int confirm();
    // Undoes the write unless a foreign value replaced it; a published save
    // is not touched (the answer is 6 and the state stays).
    int cancel();

    int state() const { return state_; }
    bool writesV2() const { return v2Mode_; }
    const StoredValue& newValue() const { return newValue_; }
    const LootSettings& oldSettings() const { return oldSettings_; }

private:
    const char* chosenKey() const;
    const char* otherKey() const;
    const StoredValue& oldOfChosen() const;
    const StoredValue& oldOfOther() const;

    Preferences& preferences_;
    StoredValue oldV1_;
    StoredValue oldV2_;
    LootSettings oldSettings_;
    LootSettings newSettings_;
    bool v2Mode_;
    StoredValue newValue_;
    RecordCommit commit_;
    int state_ = kNew;
};

}  // namespace qv::ui::draft::loot_save
