#include "session/autoupgrade/auto_upgrade_state.h"

#include <algorithm>
#include <array>

#include "core/diag/log.h"
#include "core/errors/protocol_error.h"
#include "core/snapshot/item.h"
#include "core/snapshot/snapshot.h"
#include "protocol/opcodes/extended.h"
#include "protocol/opcodes/world.h"
#include "protocol/wire/reader.h"

namespace qv::core {
namespace {

constexpr std::size_t kFirstBagSlot = 14;
constexpr std::uint8_t kSuccess = 1;
constexpr std::uint8_t kFailure = 2;
constexpr std::uint8_t kKept = 3;
constexpr int kListChangedResult = 4;

constexpr const char* kOwnerMismatch = "The upgrade result does not match the item owner.";
constexpr const char* kSceneChanged = "The zone or session changed during the upgrade. Log in again";
constexpr const char* kStartRejected = "The server rejected the safe Auto Upgrade request.";
constexpr const char* kListMismatch = "The server list does not match the inventory.";
constexpr const char* kInventoryChanged = "The inventory changed while the list was loading. Check again.";
constexpr const char* kJobChanged = "The upgrade job id changed. Log in again to verify.";
constexpr const char* kReplyLate = "The Auto Upgrade reply was late. The process was stopped.";

bool sameItem(const Item& item, const AutoUpgradeRow& row) {
    return item.id == row.itemId && item.count == row.count && item.durability == row.durability &&
           item.flag == row.flag && item.extra == row.extra && item.tailValue == row.tailValue;
}

const AutoUpgradeRow* rowAt(const AutoUpgradeRecord& record, std::uint8_t index) {
    const auto found = std::find_if(record.rows.begin(), record.rows.end(),
                                    [index](const AutoUpgradeRow& row) { return row.index == index; });
    return found == record.rows.end() ? nullptr : &*found;
}

}  // namespace

AutoUpgradeState::AutoUpgradeState(SendFunction sendFunction)
    : send(std::move(sendFunction)), jobs(std::make_shared<const std::vector<AutoUpgradeRow>>()) {}

std::string AutoUpgradeState::resultText(int code) {
    switch (code) {
        case 4: return "The item or upgrade list changed.";
        case 5: return "Wait a moment before a new upgrade request.";
        case 6: return "No matching item found for the selected scroll.";
        case 7: return "The Auto Upgrade item is not equipped.";
        case 9: return "Could not verify the item server serial.";
        case 10: return "The upgrade was rejected by the server rules; check the item, scroll and Dora requirements.";
        case 11: return "The server reported a partial result. The inventory was updated; the process was stopped.";
        case 12: return "Could not read the fail-stack data. Nothing was done; check the server records.";
        default: return "The server rejected the Auto Upgrade request.";
    }
}

void AutoUpgradeState::fail(const std::string& text) {
    statusText = text;
    ++changeCount;
    if (!notice) {
        reportEmptyCallback("AutoUpgradeState::notice");
        return;
    }
    notice(text);
}

void AutoUpgradeState::refreshStatus() {
    statusText = "Auto Upgrade: " + std::to_string(successes) + " succeeded, " + std::to_string(failures) + " failed";
    ++changeCount;
}

void AutoUpgradeState::publish(const AutoUpgradeRecord& record) {
    auto data = std::make_shared<AutoUpgradePanelData>();
    data->successes = static_cast<std::uint64_t>(successes);
    data->failures = static_cast<std::uint64_t>(failures);
    data->attempts = static_cast<std::uint64_t>(attempts);
    data->stepsDone = stepsDone;
    data->zellSpent = zellSpent;
    data->jobs = jobs;
    data->lastRecord = record;
    published = std::move(data);
}

void AutoUpgradeState::endJob() {
    finished = true;
    moreSteps = false;
}

void AutoUpgradeState::check(const Snapshot& snapshot) {
    if (snapshot.id == characterId && snapshot.zone == zone && snapshot.name == characterName) return;
    const bool firstSnapshot = characterId == -1;
    characterId = snapshot.id;
    zone = snapshot.zone;
    characterName = snapshot.name;
    if (firstSnapshot || !(awaitingReply || moreSteps)) return;
    awaitingReply = false;
    replyDeadline = 0.0;
    endJob();
    fail(kSceneChanged);
}

void AutoUpgradeState::timeOut(const Snapshot&, double) {
    awaitingReply = false;
    replyDeadline = 0.0;
    endJob();
    fail(kReplyLate);
}

bool AutoUpgradeState::matchesJob(const AutoUpgradeRecord& record) const {
    if (record.jobId != jobId || record.phase != expectedPhase) return false;
    if (!awaitingReply && !(stale && expectedPhase == AutoUpgradeRecord::kStep)) return false;
    if (revision != expectedRevision) return false;
    const bool refusedStart = record.phase == AutoUpgradeRecord::kStart && record.result != 0 && record.listVersion == 0;
    if (record.listVersion != listVersion && !refusedStart) return false;
    return record.phase == AutoUpgradeRecord::kStart || record.itemSerial == itemSerial;
}

bool AutoUpgradeState::accept(int opcode, protocol::Reader& reader, Snapshot& snapshot, double serverTime) {
    if (opcode != protocol::op::kExtended || !reader.nextIs(protocol::ext::kAutoUpgrade) || !reader.nextIs(protocol::ext::kAutoUpgradeContract, 1)) return false;
    reader.skip(1);
    const AutoUpgradeRecord record = readAutoUpgradeRecord(reader);

    const bool wasRunning = awaitingReply || moreSteps;
    check(snapshot);
    // A reply for a job the scene change just ended is not applied.
    if (wasRunning && !(awaitingReply || moreSteps)) {
        ++ignoredReplies;
        return true;
    }
    if (!matchesJob(record)) {
        ++ignoredReplies;
        return true;
    }
    if (awaitingReply && serverTime >= replyDeadline && record.phase != AutoUpgradeRecord::kStep) {
        timeOut(snapshot, serverTime);
        ++ignoredReplies;
        return true;
    }
    const bool currentStep = record.phase == AutoUpgradeRecord::kStep && record.stepId == stepId;
    if (currentStep && record.result == 0) {
        const AutoUpgradeRow* target = rowAt(record, targetIndex);
        const bool agrees = target != nullptr &&
                            ((record.outcome == kSuccess && target->itemId != 0 && target->serial == targetSerial) ||
                             (record.outcome == kFailure && target->itemId == 0));
        if (!agrees) throw protocol::ProtocolError(kOwnerMismatch, protocol::ProtocolError::kMalformed);
    }

    awaitingReply = false;
    replyDeadline = 0.0;
    keepsItem = record.keepFlag != 0;
    serverFlag = record.serverFlag != 0;
    switch (record.phase) {
        case AutoUpgradeRecord::kStart: applyStart(record); break;
        case AutoUpgradeRecord::kList: applyList(record, snapshot, serverTime); break;
        case AutoUpgradeRecord::kStep:
            if (!currentStep) {
                ++ignoredReplies;
                stale = true;
                endJob();
                fail(kJobChanged);
                break;
            }
            applyStep(record, snapshot, serverTime);
            break;
        default: applyEnd(record); break;
    }
    return true;
}

void AutoUpgradeState::applyStart(const AutoUpgradeRecord& record) {
    started = true;
    startOk = record.result == 0;
    itemSerial = startOk ? record.itemSerial : 0;
    listRequested = true;
    stepId = 0;
    finished = false;
    if (startOk) {
        refreshStatus();
    } else {
        fail(kStartRejected);
    }
    publish(record);
}

bool AutoUpgradeState::listMatchesInventory(const AutoUpgradeRecord& record, const Snapshot& snapshot) const {
    for (const AutoUpgradeRow& row : record.rows) {
        const auto& item = snapshot.items[kFirstBagSlot + row.index];
        if (!item || !sameItem(*item, row)) return false;
    }
    return true;
}

void AutoUpgradeState::applyList(const AutoUpgradeRecord& record, const Snapshot& snapshot, double serverTime) {
    stepId = record.stepId;
    if (record.result != 0) {
        endJob();
        publish(record);
        fail(resultText(record.result));
        return;
    }
    if (listInventoryRevision != static_cast<std::int64_t>(snapshot.itemsRevision)) {
        endJob();
        publish(record);
        fail(kInventoryChanged);
        return;
    }
    if (!listMatchesInventory(record, snapshot)) {
        endJob();
        publish(record);
        fail(kListMismatch);
        return;
    }
    jobs = std::make_shared<const std::vector<AutoUpgradeRow>>(record.rows);
    stepsDone = 0;
    moreSteps = !finished;
    nextStepAt = serverTime;
    refreshStatus();
}

void AutoUpgradeState::applyStep(const AutoUpgradeRecord& record, Snapshot& snapshot, double serverTime) {
    std::array<std::shared_ptr<const Item>, kSnapshotItemSlots> items = snapshot.items;
    for (const AutoUpgradeRow& row : record.rows) {
        std::shared_ptr<const Item>& slot = items[kFirstBagSlot + row.index];
        if (row.itemId == 0) {
            slot.reset();
            continue;
        }
        const std::shared_ptr<const Item> present = slot;
        auto updated = present ? std::make_shared<Item>(*present) : std::make_shared<Item>();
        const bool upgradedTarget = row.index == targetIndex && record.outcome == kSuccess && present &&
                                    present->id == static_cast<std::uint64_t>(targetItemId);
        if (!present || (present->id != row.itemId && !upgradedTarget)) {
            updated->serial = 0;
            updated->serialText.clear();
        }
        updated->id = row.itemId;
        updated->count = row.count;
        updated->durability = row.durability;
        updated->flag = row.flag;
        updated->extra = row.extra;
        updated->tailValue = row.tailValue;
        slot = std::move(updated);
    }
    snapshot.items = items;
    ++snapshot.itemsRevision;
    snapshot.zell = record.zellTotal;

    stale = false;
    zellSpent += record.cost;
    if (record.outcome == kSuccess) ++successes;
    if (record.outcome == kFailure) ++failures;
    if (record.outcome >= kSuccess && record.outcome <= kKept) ++attempts;
    publish(record);
    ++stepsDone;
    const double pause = fastMode ? kFastStepPause : kStepPause;
    nextStepAt = record.outcome != 0 ? std::max(serverTime, lastStepAt + pause) : serverTime;
    animating = serverTime < nextStepAt;
    if (record.result != 0) {
        endJob();
        fail(resultText(record.result));
        return;
    }
    if (finished) return;
    moreSteps = stepsDone < jobs->size();
    if (!moreSteps) finished = true;
    refreshStatus();
}

void AutoUpgradeState::applyEnd(const AutoUpgradeRecord& record) {
    stepId = 0;
    moreSteps = false;
    finished = false;
    publish(record);
    if (record.result != 0 && record.result != kListChangedResult) fail(resultText(record.result));
}

}  // namespace qv::core
