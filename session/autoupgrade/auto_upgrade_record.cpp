#include "session/autoupgrade/auto_upgrade_record.h"

#include "core/errors/protocol_error.h"
#include "protocol/wire/reader.h"

namespace qv::core {
namespace {

constexpr const char* kInvalidReply = "Invalid Auto Upgrade V1 reply.";
constexpr std::uint64_t kMaxRecordBytes = 1024;
constexpr std::uint8_t kMarker = 0;
constexpr std::uint8_t kVersion = 1;
constexpr std::size_t kBagRows = 28;
constexpr std::uint8_t kLastBagIndex = 27;
constexpr std::uint8_t kMaxOutcome = 3;

[[noreturn]] void invalid() { throw protocol::ProtocolError(kInvalidReply, protocol::ProtocolError::kMalformed); }

// Index, item id, the 64-bit value, count, durability, the item's two 16-bit
// values and its 32-bit value.
AutoUpgradeRow readRow(protocol::Reader& reader) {
    AutoUpgradeRow row;
    row.index = reader.u8();
    row.itemId = reader.u32();
    row.serial = reader.u64();
    row.count = reader.u16();
    row.durability = reader.u16();
    row.flag = reader.u16();
    row.extra = reader.u16();
    row.tailValue = reader.u32();
    return row;
}

}  // namespace

// Only the record's own enumerations and what keeps the state inside the
// bag: any result code, serial, list version or item field the server sends
// is the state's to judge, not the reader's.
bool AutoUpgradeRecord::valid() const {
    if (phase > kEnd || outcome > kMaxOutcome) return false;
    for (const AutoUpgradeRow& row : rows) {
        if (row.index > kLastBagIndex) return false;
    }
    return true;
}

AutoUpgradeRecord readAutoUpgradeRecord(protocol::Reader& reader) {
    if (reader.remaining() > kMaxRecordBytes) invalid();
    AutoUpgradeRecord record;
    try {
        if (reader.u8() != kMarker || reader.u8() != kVersion) invalid();
        record.phase = reader.u8();
        record.jobId = reader.u32();
        record.itemSerial = reader.u64();
        record.result = static_cast<std::int8_t>(reader.u8());
        record.stepId = reader.u32();
        record.listVersion = reader.u16();
        record.keepFlag = reader.u8();
        record.serverFlag = reader.u8();
        std::size_t rowCount = 0;
        if (record.phase == AutoUpgradeRecord::kList) {
            rowCount = reader.u8();
            if (rowCount > kBagRows) invalid();
        } else if (record.phase == AutoUpgradeRecord::kStep) {
            record.outcome = reader.u8();
            record.outcomeDetail = reader.u8();
            record.cost = reader.u32();
            record.zellTotal = reader.u32();
            rowCount = reader.u8();
            if (rowCount != kBagRows) invalid();
        }
        record.rows.reserve(rowCount);
        for (std::size_t i = 0; i < rowCount; ++i) record.rows.push_back(readRow(reader));
        reader.expectEnd();
    } catch (const protocol::ProtocolError&) {
        invalid();
    }
    if (!record.valid()) invalid();
    return record;
}

}  // namespace qv::core
