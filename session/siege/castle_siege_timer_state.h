#pragma once

#include <cstdint>
#include <mutex>
#include <string>

namespace qv::core {

namespace protocol {
class Reader;
}

// The running phase of the castle siege war: its end time and the holder's
// name, kept only while the character stays in the siege zone.
class CastleSiegeTimerState {
public:
    static constexpr int kSiegeZone = 30;

    // Takes 0xE9 0xE1 packets of state 0 (running) or 1 (ended), and a lone
    // 0xE1, which then fails as truncated; other packets are left unread.
    // `serverTime` must be finite.
    bool accept(int opcode, protocol::Reader& reader, std::int32_t zone, double serverTime);

    // Clears the timer and takes the zone. Callers hold `mutex`.
    void resetForZone(std::int32_t newZone);

    mutable std::mutex mutex;
    std::int32_t active = 0;
    std::int32_t zone = 0;
    std::int32_t phase = 0;
    std::uint32_t seconds = 0;
    std::uint32_t value = 0;
    std::string holderName;   // UTF-8
    double endsAt = 0.0;      // server seconds
    std::uint64_t revision = 0;
    std::uint64_t timerRevision = 0;
};

}  // namespace qv::core
