#include "ui/automation/loot_save_transaction.h"

#include "prefs/records/record_loaders.h"

#include <exception>
#include <utility>

namespace qv::ui::draft::loot_save {
namespace {

LootSettings decodeStored(const StoredValue& v1, const StoredValue& v2) {
    return v2 ? decodeLootSettingsV2(v2, v1) : readLootSettingsV1(v1);
}

StoredValue encodeNew(const LootSettings& settings, bool v2Mode, const StoredValue& v1) {
    return StoredValue(v2Mode ? encodeLootSettingsV2(settings, v1) : encodeLootSettingsV1(settings));
}

}  // namespace

Transaction::Transaction(Preferences& preferences, StoredValue oldV1, StoredValue oldV2, LootSettings newSettings)
    : preferences_(preferences),
      oldV1_(std::move(oldV1)),
      oldV2_(std::move(oldV2)),
      oldSettings_(decodeStored(oldV1_, oldV2_)),
      newSettings_(newSettings),
      v2Mode_(oldV2_.has_value() || newSettings_.usesExtendedFields()),
      newValue_(encodeNew(newSettings_, v2Mode_, oldV1_)),
      commit_(preferences_, chosenKey(), oldOfChosen()) {}

int Transaction::write() {
    if (state_ != kNew) return state_;
    if (readZuzeRavodiPref(preferences_, kLootSettingsV1Key) != oldV1_ ||
        readZuzeRavodiPref(preferences_, kLootSettingsV2Key) != oldV2_) {
        return state_ = kStoredValueChanged;
    }
    if (newSettings_ == oldSettings_) return state_ = kNothingToWrite;
    try {
        commit_.write(newValue_);
        return state_ = kWritten;
    } catch (const std::exception&) {
        try {
            commit_.rollback();
        } catch (const std::exception&) {
        }
        return state_ = kFailed;
    }
}

int Transaction::confirm() {
    if (state_ != kWritten && state_ != kNothingToWrite) return state_;
    const StoredValue& expected = commit_.written() ? newValue_ : oldOfChosen();
    if (readZuzeRavodiPref(preferences_, chosenKey()) != expected ||
        readZuzeRavodiPref(preferences_, otherKey()) != oldOfOther()) {
        return state_ = kStoredValueChanged;
    }
    try {
        newSettings_.publish();
        return state_ = kPublished;
    } catch (const std::exception&) {
        return state_ = kFailed;
    }
}

int Transaction::cancel() {
    if (state_ == kPublished) return kUndone;
    if (!commit_.written()) {
        if (state_ != kFailed) state_ = kUndone;
        return state_;
    }
    try {
        switch (commit_.rollback()) {
        case RecordCommit::Rollback::NothingWritten:
        case RecordCommit::Rollback::NeverReached:
        case RecordCommit::Rollback::Restored: return state_ = kUndone;
        case RecordCommit::Rollback::ForeignKept: return state_ = kForeignWrite;
        case RecordCommit::Rollback::RestoreMismatch: return state_ = kFailed;
        }
    } catch (const std::exception&) {
    }
    return state_ = kFailed;
}

const char* Transaction::chosenKey() const { return v2Mode_ ? kLootSettingsV2Key : kLootSettingsV1Key; }

const char* Transaction::otherKey() const { return v2Mode_ ? kLootSettingsV1Key : kLootSettingsV2Key; }

const StoredValue& Transaction::oldOfChosen() const { return v2Mode_ ? oldV2_ : oldV1_; }

const StoredValue& Transaction::oldOfOther() const { return v2Mode_ ? oldV1_ : oldV2_; }

}  // namespace qv::ui::draft::loot_save
