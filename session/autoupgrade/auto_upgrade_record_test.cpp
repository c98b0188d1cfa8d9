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

TEST(AutoUpgradeRecordTest, ReadsTheRowsAtTheirWidths) {
    AutoUpgradeRecord record = listRecord(1);
    record.rows[0] = {27, 0x01020304, 0x1122334455667788ull, 0x0A0B, 0x0C0D, 0xF00D, 0xBEEF, 0xCAFEF00D};
    const auto bytes = testing::autoUpgradePacket(record);
    // Header, count, then index, id, value, count, durability, two 16-bit values, the 32-bit value.
    EXPECT_EQ(bytes.size(), 2u + 24u + 1u + 25u);
    const auto read = readBody(bytes);
    ASSERT_EQ(read.rows.size(), 1u);
    const AutoUpgradeRow& row = read.rows[0];
    EXPECT_EQ(row.index, 27);
    EXPECT_EQ(row.itemId, 0x01020304u);
    EXPECT_EQ(row.serial, 0x1122334455667788ull);
    EXPECT_EQ(row.count, 0x0A0B);
    EXPECT_EQ(row.durability, 0x0C0D);
    EXPECT_EQ(row.flag, 0xF00D);
    EXPECT_EQ(row.extra, 0xBEEF);
    EXPECT_EQ(row.tailValue, 0xCAFEF00Du);
}

TEST(AutoUpgradeRecordTest, RefusesWhatDoesNotParseOrLeavesTheBag) {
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
    AutoUpgradeRecord startWithRows = listRecord(1);
    startWithRows.phase = AutoUpgradeRecord::kStart;
    AutoUpgradeRecord phaseFour = listRecord(0);
    phaseFour.phase = 4;
    AutoUpgradeRecord outcomeFour = stepRecord();
    outcomeFour.outcome = 4;
    AutoUpgradeRecord listPastTheBag = listRecord(1);
    listPastTheBag.rows[0].index = 28;
    AutoUpgradeRecord stepPastTheBag = stepRecord();
    stepPastTheBag.rows[27].index = 28;
    const Case cases[] = {
        {"1025 bytes", tooLong},
        {"trailing byte", trailing},
        {"version 2", badVersion},
        {"step with 27 rows", testing::autoUpgradePacket(stepFewer)},
        {"list with 29 rows", testing::autoUpgradePacket(listRecord(29))},
        {"truncated", std::vector<std::uint8_t>{0xE9, 0xF4, 0, 1, 1, 5, 0}},
        {"rows outside a list", testing::autoUpgradePacket(startWithRows, 0)},
        {"phase 4", testing::autoUpgradePacket(phaseFour)},
        {"outcome 4", testing::autoUpgradePacket(outcomeFour)},
        {"list row past the bag", testing::autoUpgradePacket(listPastTheBag)},
        {"step row past the bag", testing::autoUpgradePacket(stepPastTheBag)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QV_EXPECT_PROTOCOL_ERROR(readBody(c.packet), kInvalid, 0);
    }
}

// Values the field types allow are the state's to judge: the reader takes them.
TEST(AutoUpgradeRecordTest, TakesEveryValueTheFieldsAllow) {
    struct Case {
        const char* name;
        AutoUpgradeRecord record;
    };
    std::vector<Case> cases;
    cases.push_back({"negative result code", listRecord(1)});
    cases.back().record.result = -3;
    cases.push_back({"job id 0", listRecord(1)});
    cases.back().record.jobId = 0;
    cases.push_back({"success with serial 0", listRecord(1)});
    cases.back().record.itemSerial = 0;
    cases.push_back({"success with list version 0", listRecord(1)});
    cases.back().record.listVersion = 0;
    cases.push_back({"rows out of order", listRecord(2)});
    cases.back().record.rows[1].index = 0;
    cases.push_back({"list row of a value no table names", listRecord(1)});
    cases.back().record.rows[0].flag = 9;
    cases.push_back({"empty step slot with a count", stepRecord()});
    cases.back().record.rows[0].count = 1;
    cases.push_back({"success outcome without detail", stepRecord()});
    cases.back().record.outcomeDetail = 0;
    cases.push_back({"refused step with a cost", stepRecord()});
    cases.back().record.result = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AutoUpgradeRecord read = readBody(testing::autoUpgradePacket(c.record));
        EXPECT_EQ(read.result, c.record.result);
        EXPECT_EQ(read.rows.size(), c.record.rows.size());
    }
}

}  // namespace
}  // namespace qv::core
