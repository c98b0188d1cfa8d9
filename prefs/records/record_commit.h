#pragma once

#include "prefs/records/records.h"

#include <string>

namespace qv::ui {

class Preferences;

// The discipline every writer of a versioned record follows, so that a
// value written by somebody else (another editor, the sub-HUD, the loot
// broker) is never overwritten, neither by a commit nor by a rollback:
//
//   1. refuse when the stored value is no longer the last one this owner
//      read or wrote (storedChanged);
//   2. mark the moment from which its own value may be in the store, then
//      store it (write);
//   3. verify by reading back (storedValue), and adopt it on success (adopt);
//   4. on any failure after the mark, restore the earlier value, but only
//      while the store still holds this commit's value (rollback).
//
// Compare and write are separate steps, so the discipline holds against
// other writers of this process through the store; a change another process
// makes to the same file is not seen (the store reads a section once).
class RecordCommit {
public:
    enum class Rollback {
        NothingWritten,   // the mark was never set: nothing of this commit can be stored
        NeverReached,     // the store still holds the earlier value
        Restored,         // this commit's value was replaced by the earlier one
        RestoreMismatch,  // restored, but the store does not read back the earlier value
        ForeignKept,      // a third value is stored; it stays
    };

    // A record of the section "lumora-pc-zuzeravodi", last seen as `lastKnown`.
    RecordCommit(Preferences& preferences, std::string key, StoredValue lastKnown);

    StoredValue storedValue() const;
    bool storedChanged() const { return storedValue() != lastKnown_; }

    // Sets the written mark, then stores the value (removes the key when absent).
    void write(StoredValue value);

    // The write succeeded: its value is the last known one and the mark clears.
    void adopt();

    // Compares first, then restores the last known value only over this
    // commit's own value. The mark clears once the store holds the earlier value.
    Rollback rollback();

    const StoredValue& lastKnown() const { return lastKnown_; }
    const StoredValue& writtenValue() const { return written_; }
    bool written() const { return mark_; }
    const std::string& key() const { return key_; }

private:
    void store(const StoredValue& value);

    Preferences& preferences_;
    std::string key_;
    StoredValue lastKnown_;
    StoredValue written_;
    bool mark_ = false;
};

}  // namespace qv::ui
