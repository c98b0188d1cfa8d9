#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "protocol/feature/send_function.h"

namespace qv::core {

struct Snapshot;

namespace protocol {
class Reader;
}

// One row of the achievement table.
struct AchievementDefinition {
    std::int32_t id = 0;
    std::uint16_t titleId = 0;   // 0: grants no title
    bool skillTitle = false;     // the title may be worn as skill title
};

struct AchievementProgress {
    static constexpr std::int32_t kDone = 4;

    std::int32_t status = 0;
    std::int64_t value = 0;   // the server's unsigned 32-bit progress
};

// Achievements and achievement titles of the own character: the progress the
// server reports, the outcome of the title requests the panel sends and the
// status line under the list. Every field is guarded by `mutex`.
class AchievementState {
public:
    // Title requests and their replies share these sub-opcodes.
    static constexpr int kSetCoverTitle = 0x10;
    static constexpr int kSetSkillTitle = 0x11;
    static constexpr int kClearCoverTitle = 0x12;
    static constexpr int kClearSkillTitle = 0x13;

    explicit AchievementState(SendFunction sendFunction);

    // Takes 0x99 replies (the reader stands after the opcode). `snapshot` may
    // be null; its title ids are then left alone. A malformed reply throws
    // protocol::ProtocolError and changes nothing.
    bool accept(int opcode, protocol::Reader& reader, Snapshot* snapshot);

    SendFunction send;
    std::vector<AchievementDefinition> definitions;
    std::unordered_map<std::int32_t, AchievementProgress> progress;
    std::int32_t receivedCount = 0;
    std::int32_t pendingTitleOp = 0;
    std::int32_t pendingAchievementId = 0;
    std::int32_t pendingTitleId = 0;
    std::int32_t revision = 0;
    std::optional<std::vector<std::int32_t>> requestedIds;
    double replyDeadline = 0.0;
    bool definitionsReady = false;
    bool loading = false;
    std::string statusText;
    mutable std::recursive_mutex mutex;

private:
    void readProgressRows(protocol::Reader& reader);
    void readCompleted(protocol::Reader& reader);
    void readTitleSet(int subOpcode, protocol::Reader& reader, Snapshot* snapshot);
    void readTitleCleared(int subOpcode, protocol::Reader& reader, Snapshot* snapshot);
    void markDone(std::int32_t achievementId);
};

}  // namespace qv::core
