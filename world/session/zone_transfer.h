#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qv::core {

struct Snapshot;

namespace protocol {
class Reader;
}

// Gate lists and gate transfer answers (0x4B) and the zone load phase of a
// zone change (0x27). Guarded by the session's zone mutex: every member is
// read and written only while the caller holds it.
class ZoneTransfer {
public:
    static constexpr std::size_t kMaxGates = 512;
    static constexpr std::size_t kMaxNameBytes = 255;
    static constexpr std::size_t kMaxDescriptionBytes = 4096;
    static constexpr std::int64_t kLoadTimeoutMs = 120000;

    enum LoadPhase : std::int32_t { kIdle = 0, kLoading = 1, kLoaded = 2 };

    struct Gate {
        std::int32_t id = 0;
        std::int32_t first = 0;
        std::int32_t second = 0;
        std::int64_t third = 0;
        std::string name;
        std::string description;

        bool operator==(const Gate&) const = default;
    };

    // What the gate window shows; replaced whole by every answer.
    struct GateList {
        std::int32_t askedGate = -1;
        std::int32_t revision = 0;
        bool isList = false;
        std::vector<Gate> gates;
        std::string message;
    };

    ZoneTransfer();

    // One 0x4B packet (reader after the opcode). A refused packet leaves the
    // list, message and published pointer as they were.
    void acceptGates(protocol::Reader& reader);
    // The zone change (0x27 kind 3, reader after the kind): moves the
    // character in the snapshot and starts the load phase.
    void applyZoneChange(protocol::Reader& reader, Snapshot& snapshot, std::int64_t nowMs);
    void publish(bool isList);

    std::shared_ptr<const GateList> published;
    std::vector<Gate> gates;
    std::string message;
    std::int32_t askedGate = -1;
    std::int64_t pendingValue = 0;
    std::int32_t revision = 0;
    std::int32_t loadPhase = kIdle;
    std::int32_t skipConfirmations = 0;
    std::int32_t zoneChanges = 0;
    std::int64_t loadDeadlineMs = 0;
};

}  // namespace qv::core
