#include "session/autoupgrade/auto_upgrade_record.h"

#include <string>

#include <gtest/gtest.h>

#include "testing/packets/packet_checks.h"
#include "protocol/wire/reader.h"
#include "session/autoupgrade/auto_upgrade_test_packets.h"

namespace qv::core {
namespace {

constexpr const char* kInvalid = "Invalid Auto Upgrade V1 reply.";

AutoUpgradeRecord listRecord(std::size_t rows) {
    AutoUpgradeRecord record;
    record.phase = AutoUpgradeRecord::kList;
    record.jobId = 5;
    record.itemSerial = 77;
    record.stepId = 3;
    record.listVersion = 2;
    for (std::size_t i = 0; i < rows; ++i) {
        record.rows.push_back({static_cast<std::uint8_t>(i), 150, 1000 + i, 1, 10, 0, 0, 0});
    }
    return record;
}

AutoUpgradeRecord stepRecord() {
    AutoUpgradeRecord record;
    record.phase = AutoUpgradeRecord::kStep;
    record.jobId = 5;
    record.itemSerial = 77;
    record.stepId = 3;
    record.listVersion = 2;
    record.outcome = 1;
    record.outcomeDetail = 1;
    record.cost = 500;
    record.zellTotal = 9000;
    for (std::uint8_t i = 0; i < 28; ++i) record.rows.push_back({i, 0, 0, 0, 0, 0, 0, 0});
    record.rows[2] = {2, 150, 1002, 1, 10, 0, 0, 0};
    return record;
}

AutoUpgradeRecord readBody(std::vector<std::uint8_t> packet) {
    protocol::Reader reader(std::move(packet));
    reader.skip(2);
    return readAutoUpgradeRecord(reader);
}

TEST(AutoUpgradeRecordTest, ReadsListAndStepRecords) {
    const auto list = readBody(testing::autoUpgradePacket(listRecord(28)));
    EXPECT_EQ(list.rows.size(), 28u);
    EXPECT_EQ(list.rows[27].serial, 1027u);
    const auto step = readBody(testing::autoUpgradePacket(stepRecord()));
    EXPECT_EQ(step.zellTotal, 9000u);
    EXPECT_EQ(step.rows[2].itemId, 150u);
}

TEST(AutoUpgradeRecordTest, RefusesMalformedAndInconsistentRecords) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> packet;
    };
    auto tooLong = testing::autoUpgradePacket(listRecord(1));
    tooLong.resize(2 + 1025, 0);
    auto trailing = testing::autoUpgradePacket(listRecord(1));
    trailing.push_back(0);
    auto badVersion = testing::autoUpgradePacket(listRecord(1));
    badVersion[3] = 2;
    AutoUpgradeRecord stepFewer = stepRecord();
    stepFewer.rows.pop_back();
    AutoUpgradeRecord noJob = listRecord(1);
    noJob.jobId = 0;
    AutoUpgradeRecord unordered = listRecord(2);
    unordered.rows[1].index = 0;
    AutoUpgradeRecord emptyStepSlotWithCount = stepRecord();
    emptyStepSlotWithCount.rows[0].count = 1;
    AutoUpgradeRecord resultZeroWithoutVersion = listRecord(1);
    resultZeroWithoutVersion.listVersion = 0;
    AutoUpgradeRecord startWithRows = listRecord(1);
    startWithRows.phase = AutoUpgradeRecord::kStart;
    AutoUpgradeRecord wrongOutcome = stepRecord();
    wrongOutcome.outcomeDetail = 0;
    const Case cases[] = {
        {"1025 bytes", tooLong},
        {"trailing byte", trailing},
        {"version 2", badVersion},
        {"step with 27 rows", testing::autoUpgradePacket(stepFewer)},
        {"list with 29 rows", testing::autoUpgradePacket(listRecord(29))},
        {"truncated", std::vector<std::uint8_t>{0xE9, 0xF4, 0, 1, 1, 5, 0}},
        {"job id 0", testing::autoUpgradePacket(noJob)},
        {"rows out of order", testing::autoUpgradePacket(unordered)},
        {"empty slot with a count", testing::autoUpgradePacket(emptyStepSlotWithCount)},
        {"success without list version", testing::autoUpgradePacket(resultZeroWithoutVersion)},
        {"rows outside a list", testing::autoUpgradePacket(startWithRows, 0)},
        {"success outcome without detail", testing::autoUpgradePacket(wrongOutcome)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QV_EXPECT_PROTOCOL_ERROR(readBody(c.packet), kInvalid, 0);
    }
}

}  // namespace
}  // namespace qv::core
