#pragma once

#include <cstdint>
#include <vector>

#include "protocol/wire/writer.h"
#include "session/autoupgrade/auto_upgrade_record.h"

namespace qv::core::testing {

// The 0xE9 0xF4 packet carrying `record`; `rowCount` overrides the count
// byte when it is not negative.
inline std::vector<std::uint8_t> autoUpgradePacket(const AutoUpgradeRecord& record, int rowCount = -1) {
    protocol::Writer writer;
    writer.u8(0xE9).u8(0xF4).u8(0).u8(1).u8(record.phase).u32(record.jobId).u64(record.itemSerial);
    writer.u8(static_cast<std::uint8_t>(record.result)).u32(record.stepId).u16(record.listVersion);
    writer.u8(record.keepFlag).u8(record.serverFlag);
    const auto count = static_cast<std::uint8_t>(rowCount >= 0 ? rowCount : static_cast<int>(record.rows.size()));
    if (record.phase == AutoUpgradeRecord::kList) writer.u8(count);
    if (record.phase == AutoUpgradeRecord::kStep) {
        writer.u8(record.outcome).u8(record.outcomeDetail).u32(record.cost).u32(record.zellTotal).u8(count);
    }
    for (const AutoUpgradeRow& row : record.rows) {
        writer.u8(row.index).u32(row.itemId).u64(row.serial).u16(row.count).u16(row.durability);
        writer.u16(row.flag).u16(row.extra).u32(row.tailValue);
    }
    return writer.take();
}

}  // namespace qv::core::testing
