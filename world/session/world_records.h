#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "protocol/feature/send_function.h"

namespace qv::core {

namespace protocol {
class Reader;
}

// The last movement round trip and when the echo that measured it arrived;
// a stall above kMaxLatencyMs is not latency and is not kept.
class LatencyRecord {
public:
    static constexpr std::int64_t kMaxLatencyMs = 5000;

    void store(std::int64_t latencyMs, std::int64_t arrivalMs);
    // The latency a snapshot published at nowMs shows: -1 when unknown or
    // measured more than 10 s before.
    std::int32_t publishedAt(std::int64_t nowMs) const;

private:
    mutable std::mutex mutex_;
    std::int64_t latencyMs_ = -1;
    std::int64_t arrivalMs_ = 0;
};

// The anti-AFK identifiers the server sends (0xE9 0xD0), replaced whole by
// every list. Offered packets by both session orders.
class AntiAfkState {
public:
    bool accept(int opcode, protocol::Reader& reader);
    std::set<std::int32_t> ids() const;

private:
    mutable std::mutex mutex_;
    std::set<std::int32_t> ids_;
};

// Server time of day and the server's display name. The clock, premiums and
// notices come with the server-time packets' own work; until then the state
// holds what the session constructs it with.
class ServerTimeState {
public:
    void setDisplayName(std::string name);
    std::string displayName() const;
    std::string clockText() const;

private:
    mutable std::recursive_mutex mutex_;
    std::string displayName_ = "Sunucu";
    std::string clockText_ = "Server time has not arrived yet.";
};

// The camp list (0xE9 0xDC 0x02). Until the camps' own work reads it, a camp
// packet is taken whole and changes nothing.
class MobileCamps {
public:
    struct Data {
        std::string statusText = "The camp system is not active on the server yet.";
    };

    MobileCamps();
    void accept(protocol::Reader& reader);
    std::shared_ptr<const Data> data() const;

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const Data> data_;
};

// The selected target's record. Its effects and drop information (0xE9 0xF5,
// 0xE9 0xF3) are taken whole here until their readers come; the target's HP
// is kept.
class TargetInspection {
public:
    explicit TargetInspection(SendFunction sendFunction);

    void updateTargetHp(std::int32_t id, std::int32_t hp, std::int32_t maximum, std::int32_t flag,
                        std::int32_t kind, double now);
    void acceptEffect(protocol::Reader& reader, double now);
    void acceptDrops(protocol::Reader& reader, double now);
    void resetForZone();

    struct Target {
        std::int32_t id = -1;
        std::int32_t hp = 0;
        std::int32_t maximum = 0;
    };
    Target target() const;

private:
    mutable std::recursive_mutex mutex_;
    SendFunction send_;
    Target target_;
};

// One of the three live tables (live sets 0x97, live shops 0x98, skill rules
// 0xFB): the version last received and its sync request. The table parts
// themselves are taken whole until the live tables' own work reads them.
class LiveTableState {
public:
    LiveTableState(std::uint8_t subOpcode, SendFunction sendFunction);

    // 0xE9, sub-opcode, 0x00, 0x01, u32 version.
    void requestSync() const;
    void apply(protocol::Reader& reader);
    std::uint32_t version() const;

private:
    mutable std::mutex mutex_;
    std::uint8_t subOpcode_;
    SendFunction send_;
    std::uint32_t version_ = 0;
};

// The GM zone roster (0x98 0x08): pages are taken whole until the roster's
// own work reads them; a zone change drops what was published.
class GmZoneRosterState {
public:
    void accept(protocol::Reader& reader, std::int32_t zone);
    void dropForZone();
    std::int32_t dropped() const;

private:
    mutable std::mutex mutex_;
    std::int32_t drops_ = 0;
};

}  // namespace qv::core
