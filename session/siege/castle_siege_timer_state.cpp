#include "session/siege/castle_siege_timer_state.h"

#include <cmath>
#include <optional>

#include "core/encoding/code_page.h"
#include "core/errors/protocol_error.h"
#include "protocol/opcodes/extended.h"
#include "protocol/opcodes/world.h"
#include "protocol/wire/reader.h"

namespace qv::core {
namespace {

constexpr std::uint8_t kRunning = 0;
constexpr std::uint8_t kEnded = 1;
constexpr std::size_t kMaxHolderBytes = 255;
constexpr const char* kNonFiniteClock = "Non-finite CSW local clock";

struct TimerUpdate {
    std::uint8_t state = kEnded;
    std::uint32_t seconds = 0;
    std::string holderName;
    std::int32_t phase = 0;
    std::uint32_t value = 0;
};

TimerUpdate readUpdate(protocol::Reader& reader) {
    reader.u8();
    TimerUpdate update;
    update.state = reader.u8();
    if (update.state == kRunning) {
        update.seconds = reader.u32();
        update.holderName = ensureUtf8(reader.shortText(kMaxHolderBytes));
        update.phase = reader.u8();
        update.value = reader.u32();
    }
    reader.noteEnd();
    return update;
}

bool isTimer(const protocol::Reader& reader) {
    if (!reader.nextIs(protocol::ext::kSiegeClock)) return false;
    const std::optional<std::uint8_t> phase = reader.peek(1);
    return !phase || *phase == kRunning || *phase == kEnded;
}

}  // namespace

bool CastleSiegeTimerState::accept(int opcode, protocol::Reader& reader, std::int32_t currentZone, double serverTime) {
    if (opcode != protocol::op::kExtended || !isTimer(reader)) return false;
    protocol::Reader body = reader;
    TimerUpdate update = readUpdate(body);
    // A broken clock is refused like a malformed packet, so the receive loop
    // reports it the same way and nothing is half-applied.
    if (!std::isfinite(serverTime)) {
        throw protocol::ProtocolError(kNonFiniteClock, protocol::ProtocolError::kMalformed);
    }

    {
        std::lock_guard lock(mutex);
        if (currentZone != zone) resetForZone(currentZone);
        if (currentZone == kSiegeZone) {
            if (update.state == kEnded) {
                resetForZone(currentZone);
            } else if (update.seconds != 0) {
                active = 1;
                phase = update.phase;
                seconds = update.seconds;
                value = update.value;
                holderName = std::move(update.holderName);
                endsAt = serverTime + update.seconds;
                ++revision;
                ++timerRevision;
            }
        }
    }
    reader.setPosition(body.position());
    return true;
}

void CastleSiegeTimerState::resetForZone(std::int32_t newZone) {
    active = 0;
    phase = 0;
    seconds = 0;
    value = 0;
    holderName.clear();
    endsAt = 0.0;
    zone = newZone;
    ++revision;
    ++timerRevision;
}

}  // namespace qv::core
