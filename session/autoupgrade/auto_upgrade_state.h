#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "protocol/feature/send_function.h"
#include "session/autoupgrade/auto_upgrade_record.h"

namespace qv::core {

struct Snapshot;

namespace protocol {
class Reader;
}

// What the automation panel shows of the job; replaced, never changed.
struct AutoUpgradePanelData {
    std::uint64_t successes = 0;
    std::uint64_t failures = 0;
    std::uint64_t attempts = 0;
    std::uint64_t stepsDone = 0;
    std::int64_t zellSpent = 0;
    std::shared_ptr<const std::vector<AutoUpgradeRow>> jobs;
    AutoUpgradeRecord lastRecord;
};

// The automatic upgrade job of the automation assistant: the server's
// replies to the job the client started, checked against the job they must
// belong to and applied to the inventory of the snapshot being built.
class AutoUpgradeState {
public:
    static constexpr double kStepPause = 1.1;
    static constexpr double kFastStepPause = 0.55;

    explicit AutoUpgradeState(SendFunction sendFunction);

    // Takes 0xE9 packets whose next bytes are F4 00; returns false without
    // reading for every other packet.
    bool accept(int opcode, protocol::Reader& reader, Snapshot& snapshot, double serverTime);

    // Ends a running job when the snapshot belongs to another character or zone.
    void check(const Snapshot& snapshot);
    void publish(const AutoUpgradeRecord& record);
    static std::string resultText(int code);
    void fail(const std::string& text);
    void timeOut(const Snapshot& snapshot, double serverTime);
    void refreshStatus();

    SendFunction send;
    std::function<void(const std::string&)> notice = [](const std::string&) {};
    bool started = false;
    bool startOk = false;
    bool listRequested = false;
    bool keepsItem = false;
    bool awaitingReply = false;
    bool moreSteps = false;
    bool animating = false;
    bool stale = false;
    bool finished = false;
    std::uint8_t expectedPhase = AutoUpgradeRecord::kStart;
    std::uint32_t jobId = 0;
    std::uint32_t stepId = 0;
    std::uint64_t itemSerial = 0;
    std::int64_t revision = 0;
    std::int64_t expectedRevision = 0;
    std::int64_t ignoredReplies = 0;
    double replyDeadline = 0.0;
    double nextStepAt = 0.0;
    double lastStepAt = -1.0;
    std::uint64_t stepsDone = 0;
    bool fastMode = false;
    bool serverFlag = false;
    std::int64_t successes = 0;
    std::int64_t failures = 0;
    std::int64_t attempts = 0;
    std::int64_t zellSpent = 0;
    std::string statusText;
    std::uint8_t targetIndex = 0;   // bag slot of the item being upgraded
    std::int32_t targetItemId = 0;
    std::uint64_t targetSerial = 0;
    std::shared_ptr<const std::vector<AutoUpgradeRow>> jobs;
    std::uint16_t listVersion = 0xFFFF;
    std::int64_t listInventoryRevision = -1;
    std::int64_t changeCount = 0;
    // The character and zone the job runs for; -1 until the first snapshot.
    std::int32_t characterId = -1;
    std::int32_t zone = -1;
    std::string characterName;
    std::shared_ptr<const AutoUpgradePanelData> published;

private:
    bool matchesJob(const AutoUpgradeRecord& record) const;
    bool listMatchesInventory(const AutoUpgradeRecord& record, const Snapshot& snapshot) const;
    void applyStart(const AutoUpgradeRecord& record);
    void applyList(const AutoUpgradeRecord& record, const Snapshot& snapshot, double serverTime);
    void applyStep(const AutoUpgradeRecord& record, Snapshot& snapshot, double serverTime);
    void applyEnd(const AutoUpgradeRecord& record);
    void endJob();
};

}  // namespace qv::core
