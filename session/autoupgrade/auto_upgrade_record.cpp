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
constexpr std::int8_t kMaxResult = 12;
constexpr std::int8_t kPartialResult = 11;
constexpr std::uint8_t kKeptOutcome = 3;
constexpr std::uint8_t kMaxOutcome = 3;
constexpr std::uint8_t kMaxOutcomeDetail = 5;

[[noreturn]] void invalid() { throw protocol::ProtocolError(kInvalidReply, protocol::ProtocolError::kMalformed); }

AutoUpgradeRow readRow(protocol::Reader& reader) {
    AutoUpgradeRow row;
    row.index = reader.u8();
    row.itemId = reader.u32();
    row.serial = reader.u64();
    row.count = reader.u16();
    row.durability = reader.u16();
    row.flag = reader.u8();
    row.extra = reader.u16();
    row.tailValue = reader.u32();
    return row;
}

bool knownFlag(std::uint8_t flag) { return flag < 5 || flag == 7 || flag == 8; }

bool validStepRows(const AutoUpgradeRecord& record) {
    if (record.rows.size() != kBagRows) return false;
    for (std::size_t i = 0; i < record.rows.size(); ++i) {
        const AutoUpgradeRow& row = record.rows[i];
        if (row.index != i || !knownFlag(row.flag)) return false;
        if (row.itemId == 0) {
            if (row.serial != 0 || row.count != 0 || row.durability != 0 || row.flag != 0 || row.extra != 0 ||
                row.tailValue != 0) {
                return false;
            }
        } else if (row.count == 0) {
            return false;
        }
    }
    return true;
}

bool validListRows(const AutoUpgradeRecord& record) {
    int previous = -1;
    for (const AutoUpgradeRow& row : record.rows) {
        if (row.index > kLastBagIndex || row.index <= previous || !knownFlag(row.flag)) return false;
        if (row.itemId == 0 || row.count == 0 || row.serial == 0) return false;
        previous = row.index;
    }
    return true;
}

}  // namespace

bool AutoUpgradeRecord::valid() const {
    if (phase > kEnd || jobId == 0 || result < 0 || result > kMaxResult || keepFlag > 1) return false;
    if (outcome > kMaxOutcome || outcomeDetail > kMaxOutcomeDetail || rows.size() > kBagRows) return false;
    if (result == 0 && (itemSerial == 0 || listVersion == 0)) return false;
    if (phase == kStep) {
        if (itemSerial == 0 || stepId == 0 || !validStepRows(*this)) return false;
        if (result == kPartialResult) return outcome == kKeptOutcome;
        if (result != 0) return outcome == 0 && cost == 0;
        return (outcome == 1 && outcomeDetail == 1) || (outcome == 2 && outcomeDetail == 0);
    }
    if (outcome != 0 || outcomeDetail != 0 || cost != 0 || zellTotal != 0) return false;
    if (phase != kList || result != 0) return rows.empty();
    return stepId != 0 && !rows.empty() && validListRows(*this);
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
