#include "prefs/records/record_commit.h"

#include "prefs/records/record_loaders.h"
#include "prefs/store/preferences.h"

#include <utility>

namespace qv::ui {

RecordCommit::RecordCommit(Preferences& preferences, std::string key, StoredValue lastKnown)
    : preferences_(preferences), key_(std::move(key)), lastKnown_(std::move(lastKnown)) {}

StoredValue RecordCommit::storedValue() const { return readZuzeRavodiPref(preferences_, key_.c_str()); }

void RecordCommit::write(StoredValue value) {
    written_ = std::move(value);
    mark_ = true;
    store(written_);
}

void RecordCommit::adopt() {
    lastKnown_ = written_;
    mark_ = false;
}

RecordCommit::Rollback RecordCommit::rollback() {
    if (!mark_) return Rollback::NothingWritten;
    const StoredValue current = storedValue();
    if (current == lastKnown_) {
        mark_ = false;
        return Rollback::NeverReached;
    }
    if (current != written_) return Rollback::ForeignKept;
    store(lastKnown_);
    if (storedValue() != lastKnown_) return Rollback::RestoreMismatch;
    mark_ = false;
    return Rollback::Restored;
}

void RecordCommit::store(const StoredValue& value) {
    if (value) {
        preferences_.set(kZuzeRavodiSection, key_, *value);
    } else {
        preferences_.remove(kZuzeRavodiSection, key_);
    }
}

}  // namespace qv::ui
