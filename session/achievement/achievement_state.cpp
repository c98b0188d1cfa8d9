#include "session/achievement/achievement_state.h"

#include <utility>

#include "core/errors/protocol_error.h"
#include "core/snapshot/snapshot.h"
#include "protocol/opcodes/world.h"
#include "protocol/wire/reader.h"

namespace qv::core {
namespace {

constexpr int kProgressRows = 0x03;
constexpr int kCompleted = 0x01;
constexpr std::uint16_t kMaxProgressRows = 9;
// A clear reply of exactly this many bytes is the refusal of a select request.
constexpr std::uint64_t kRefusalBodySize = 6;
constexpr std::uint8_t kAccepted = 1;

constexpr const char* kBadDetailCount = "Invalid achievement detail count";
constexpr const char* kTitleSelected = "Title selected.";
constexpr const char* kTitleRemoved = "Title removed.";
constexpr const char* kTitleRefused = "The server did not accept this title.";

}  // namespace

AchievementState::AchievementState(SendFunction sendFunction) : send(std::move(sendFunction)) {}

bool AchievementState::accept(int opcode, protocol::Reader& reader, Snapshot* snapshot) {
    std::lock_guard lock(mutex);
    if (opcode != protocol::op::kAchievement) return false;
    const int subOpcode = reader.u8();
    switch (subOpcode) {
        case kProgressRows: readProgressRows(reader); break;
        case kCompleted: readCompleted(reader); break;
        case kSetCoverTitle:
        case kSetSkillTitle: readTitleSet(subOpcode, reader, snapshot); break;
        case kClearCoverTitle:
        case kClearSkillTitle: readTitleCleared(subOpcode, reader, snapshot); break;
        default:
            // Replies this client has no use for are consumed whole.
            reader.skipToEnd();
            return true;
    }
    ++revision;
    return true;
}

void AchievementState::readProgressRows(protocol::Reader& reader) {
    const std::uint16_t count = reader.u16();
    if (count > kMaxProgressRows) throw protocol::ProtocolError(kBadDetailCount, protocol::ProtocolError::kMalformed);
    std::vector<std::int32_t> ids;
    std::vector<AchievementProgress> rows;
    ids.reserve(count);
    rows.reserve(count);
    for (std::uint16_t i = 0; i < count; ++i) {
        ids.push_back(reader.u16());
        AchievementProgress row;
        row.status = reader.u8();
        row.value = reader.u32();
        rows.push_back(row);
    }
    reader.noteEnd();

    for (std::size_t i = 0; i < ids.size(); ++i) progress[ids[i]] = rows[i];
    // Only the reply to the detail request in flight advances the loading run.
    if (requestedIds && *requestedIds == ids) {
        receivedCount += count;
        requestedIds.reset();
        if (static_cast<std::size_t>(receivedCount) >= definitions.size()) {
            loading = false;
            statusText.clear();
        }
    }
}

void AchievementState::readCompleted(protocol::Reader& reader) {
    const std::int32_t id = reader.u16();
    reader.noteEnd();
    markDone(id);
}

void AchievementState::readTitleSet(int subOpcode, protocol::Reader& reader, Snapshot* snapshot) {
    const std::int32_t id = reader.u16();
    const std::int32_t titleId = reader.u16();
    const std::uint8_t result = reader.u8();
    reader.u8();
    reader.noteEnd();
    if (result != kAccepted) return;
    markDone(id);
    if (pendingTitleOp != subOpcode || pendingAchievementId != id || pendingTitleId != titleId) return;
    if (snapshot != nullptr) {
        (subOpcode == kSetCoverTitle ? snapshot->coverTitleId : snapshot->skillTitleId) =
            static_cast<std::uint32_t>(titleId);
    }
    pendingTitleOp = 0;
    statusText = kTitleSelected;
}

void AchievementState::readTitleCleared(int subOpcode, protocol::Reader& reader, Snapshot* snapshot) {
    if (reader.remaining() == kRefusalBodySize) {
        const std::int32_t id = reader.u16();
        const std::int32_t titleId = reader.u16();
        reader.u8();
        reader.u8();
        const int selectOp = subOpcode - (kClearCoverTitle - kSetCoverTitle);
        if (pendingTitleOp != selectOp || pendingAchievementId != id || pendingTitleId != titleId) return;
        pendingTitleOp = 0;
        statusText = kTitleRefused;
        // A refused skill title is not worn any more; the cover title stays.
        if (subOpcode == kClearSkillTitle && snapshot != nullptr) snapshot->skillTitleId = 0;
        return;
    }
    const std::uint8_t result = reader.u8();
    reader.u8();
    reader.noteEnd();
    if (result != kAccepted) return;
    if (snapshot != nullptr) (subOpcode == kClearCoverTitle ? snapshot->coverTitleId : snapshot->skillTitleId) = 0;
    if (pendingTitleOp == subOpcode) {
        pendingTitleOp = 0;
        statusText = kTitleRemoved;
    }
}

void AchievementState::markDone(std::int32_t achievementId) {
    progress[achievementId].status = AchievementProgress::kDone;
}

}  // namespace qv::core
