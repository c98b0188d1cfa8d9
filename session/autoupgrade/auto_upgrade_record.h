#pragma once

#include <cstdint>
#include <vector>

namespace qv::core {

namespace protocol {
class Reader;
}

// One bag slot of an Auto Upgrade reply as the server sees it after the step.
struct AutoUpgradeRow {
    std::uint8_t index = 0;        // bag slot, 0 to 27 (inventory position 14 + index)
    std::uint32_t itemId = 0;      // 0: the slot is empty
    std::uint64_t serial = 0;
    std::uint16_t count = 0;
    std::uint16_t durability = 0;
    std::uint16_t flag = 0;        // the item's two 16-bit values
    std::uint16_t extra = 0;
    std::uint32_t tailValue = 0;
};

// The Auto Upgrade reply record that follows the 0xF4 sub-opcode.
struct AutoUpgradeRecord {
    static constexpr std::uint8_t kStart = 0;
    static constexpr std::uint8_t kList = 1;
    static constexpr std::uint8_t kStep = 2;
    static constexpr std::uint8_t kEnd = 3;

    std::uint8_t phase = 0;
    std::uint32_t jobId = 0;
    std::uint64_t itemSerial = 0;
    std::int8_t result = 0;        // 0 success; any other value is a result code
    std::uint32_t stepId = 0;
    std::uint16_t listVersion = 0;
    std::uint8_t keepFlag = 0;
    std::uint8_t serverFlag = 0;
    // Step replies only.
    std::uint8_t outcome = 0;      // 1 success, 2 failure, 3 kept
    std::uint8_t outcomeDetail = 0;
    std::uint32_t cost = 0;
    std::uint32_t zellTotal = 0;
    std::vector<AutoUpgradeRow> rows;

    // The record's own rules: a known phase and outcome, rows inside the bag.
    bool valid() const;
};

// Reads the record from the reader's position to the end of the packet: at
// most 1024 bytes, consumed exactly, consistent. Any fault throws
// ProtocolError (code 0) "Invalid Auto Upgrade V1 reply."; the row count is
// checked before rows are stored.
AutoUpgradeRecord readAutoUpgradeRecord(protocol::Reader& reader);

}  // namespace qv::core
