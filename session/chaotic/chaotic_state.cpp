#include "session/chaotic/chaotic_state.h"

#include <cmath>

#include "core/errors/protocol_error.h"
#include "protocol/opcodes/extended.h"
#include "protocol/opcodes/world.h"
#include "protocol/wire/reader.h"

namespace qv::core {
namespace {

constexpr const char* kShortReplyTruncated = "Chaotic block short reply";

}  // namespace

bool ChaoticState::accept(int opcode, protocol::Reader& reader, double serverTime) {
    if (opcode != protocol::op::kExtended || !reader.nextIs(protocol::ext::kChaoticFilter)) return false;
    if (reader.remaining() == 1) {
        throw protocol::ProtocolError(kShortReplyTruncated, protocol::ProtocolError::kMalformed);
    }
    if (!reader.nextIs(protocol::ext::kChaoticFilterShortReply, 1)) return false;

    reader.skip(2);
    reader.noteEnd();
    expire(serverTime);
    if (enabled && requestState != kNoRequest) {
        pendingAdd.clear();
        pendingRemove.clear();
        dirty = false;
        requestState = kNoRequest;
        replyDeadline = 0.0;
        ++revision;
    }
    return true;
}

void ChaoticState::expire(double serverTime) {
    if (!enabled || !std::isfinite(serverTime) || requestState != kAwaitingReply || serverTime < replyDeadline) return;
    requestState = kTimedOut;
    replyDeadline = 0.0;
    ++revision;
}

void ChaoticState::switchOn() {
    ++revision;
    ++listRevision;
    pendingAdd.clear();
    pendingRemove.clear();
    enabled = true;
    dirty = false;
    requestState = kNoRequest;
    replyDeadline = 0.0;
}

}  // namespace qv::core
