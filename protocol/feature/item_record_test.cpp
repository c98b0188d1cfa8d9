#include "protocol/feature/item_record.h"

#include <gtest/gtest.h>

#include "core/snapshot/item.h"
#include "testing/packets/packet_checks.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"

namespace qv::core::protocol {
namespace {

TEST(ItemRecordTest, ReadsPlainAndLabelledRecords) {
    Writer writer;
    writer.u32(150).u16(30).u16(4).u8(1).u32(0).u32(99);
    writer.u32(160).u16(31).u16(1).u8(0).u32(7).writeString16("Aylin").bytes("1234567").u32(100);
    writer.u32(0).u16(0).u16(0).u8(0).u32(0).u32(0);
    Reader reader(writer.take());

    const Item plain = readItemRecord(reader);
    EXPECT_EQ(plain.id, 150u);
    EXPECT_EQ(plain.durability, 30);
    EXPECT_EQ(plain.count, 4);
    EXPECT_EQ(plain.flag, 1);
    EXPECT_EQ(plain.tailValue, 99u);
    EXPECT_TRUE(plain.serialText.empty());

    const auto labelled = readBankItem(reader);
    ASSERT_NE(labelled, nullptr);
    EXPECT_EQ(labelled->serial, 7u);
    EXPECT_EQ(labelled->serialText, "Aylin");
    EXPECT_EQ(labelled->tailValue, 100u);

    EXPECT_EQ(readBankItem(reader), nullptr);
    reader.expectEnd();
}

TEST(ItemRecordTest, RefusesLongLabelsAndShortTails) {
    Writer longLabel;
    longLabel.u32(160).u16(0).u16(1).u8(0).u32(7).writeString16(std::string(256, 'x')).bytes("1234567").u32(0);
    Reader first(longLabel.take());
    QV_EXPECT_PROTOCOL_ERROR(readItemRecord(first), "Invalid text length; the protocol may not match.", 0);

    Writer shortSkip;
    shortSkip.u32(160).u16(0).u16(1).u8(0).u32(7).writeString16("a").bytes("123");
    Reader second(shortSkip.take());
    QV_EXPECT_PROTOCOL_ERROR(readItemRecord(second), "Eksik protokol paketi.", 0);
}

}  // namespace
}  // namespace qv::core::protocol
