#include "protocol/wire/reader.h"

#include <gtest/gtest.h>

#include "core/errors/protocol_error.h"
#include "core/errors/protocol_error_test_support.h"

namespace qv::core::protocol {
namespace {

Reader readerOf(std::vector<std::uint8_t> bytes) {
    return Reader(std::move(bytes));
}

TEST(Reader, ReadsLittleEndianValues) {
    Reader reader = readerOf({0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 1, 2, 3, 4, 5, 6, 7, 0x88});
    EXPECT_EQ(reader.u8(), 0x01);
    EXPECT_EQ(reader.u16(), 0x1234);
    EXPECT_EQ(reader.u32(), 0x12345678u);
    EXPECT_EQ(reader.u64(), 0x8807060504030201ull);
    EXPECT_NO_THROW(reader.expectEnd());
}

TEST(Reader, TakesTheVectorWithoutCopying) {
    std::vector<std::uint8_t> bytes{1, 2, 3};
    const std::uint8_t* storage = bytes.data();
    Reader reader(std::move(bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(reader.bytes().data(), storage);
    EXPECT_EQ(reader.position(), 0u);
}

TEST(Reader, ShortValuesFailAfterConsumingWhatWasThere) {
    Reader reader = readerOf({0x10, 0x20});
    reader.u8();
    const ProtocolError error = failureOf([&] { reader.u16(); });
    EXPECT_STREQ(error.what(), "Eksik protokol paketi.");
    EXPECT_EQ(error.code, 0);
    EXPECT_EQ(reader.position(), 2u);

    Reader empty = readerOf({});
    EXPECT_STREQ(failureOf([&] { empty.u8(); }).what(), "Eksik protokol paketi.");
    Reader three = readerOf({1, 2, 3});
    EXPECT_STREQ(failureOf([&] { three.u32(); }).what(), "Eksik protokol paketi.");
    Reader seven = readerOf({1, 2, 3, 4, 5, 6, 7});
    EXPECT_STREQ(failureOf([&] { seven.u64(); }).what(), "Eksik protokol paketi.");
}

TEST(Reader, ShortTextChecksMaximumAndRemainingBytes) {
    std::vector<std::uint8_t> tooLong{21};
    tooLong.resize(1 + 21, 'a');
    Reader over = readerOf(tooLong);
    EXPECT_STREQ(failureOf([&] { over.shortText(20); }).what(), "Invalid short text length.");
    EXPECT_EQ(over.position(), 1u);

    Reader cut = readerOf({5, 'a', 'b'});
    EXPECT_STREQ(failureOf([&] { cut.shortText(20); }).what(), "Invalid short text length.");

    Reader ok = readerOf({0, 3, 'a', 0, 'c'});
    EXPECT_EQ(ok.shortText(20), "");
    EXPECT_EQ(ok.shortText(3), std::string("a\0c", 3));
    ok.expectEnd();
}

TEST(Reader, TextHasTwoByteLength) {
    Reader over = readerOf({0x58, 0x02});  // 600
    EXPECT_STREQ(failureOf([&] { over.text(512); }).what(), "Invalid text length; the protocol may not match.");

    Reader cut = readerOf({0x04, 0x00, 'a', 'b', 'c'});
    const ProtocolError error = failureOf([&] { cut.text(512); });
    EXPECT_STREQ(error.what(), "Invalid text length; the protocol may not match.");
    EXPECT_EQ(error.code, 0);

    Reader ok = readerOf({0x02, 0x00, 0xDD, 0xFE});
    EXPECT_EQ(ok.text(2), "\xDD\xFE");
}

TEST(Reader, ExpectEndNamesOpcodeAndTrailingCount) {
    Reader reader = readerOf({0x2B, 1, 2, 3, 4});
    reader.u8();
    reader.u8();
    EXPECT_STREQ(failureOf([&] { reader.expectEnd(); }).what(),
                 "0x2B paketinde 3 ek byte var; bu alanlar henüz çözümlenmedi.");
    reader.skip(3);
    EXPECT_NO_THROW(reader.expectEnd());
    EXPECT_NO_THROW(readerOf({}).expectEnd());
}

TEST(Reader, SkipStaysInBounds) {
    Reader reader = readerOf({1, 2, 3});
    reader.skip(2);
    EXPECT_STREQ(failureOf([&] { reader.skip(2); }).what(), "Eksik protokol paketi.");
    EXPECT_STREQ(failureOf([&] { reader.skip(~0ull); }).what(), "Eksik protokol paketi.");
    reader.skip(1);
    EXPECT_EQ(reader.remaining(), 0u);
}

// A look ahead reports what is there and never moves the reader; past the
// end it answers "nothing" rather than reading outside the packet.
TEST(Reader, PeeksAreCheckedAndLeaveThePositionAlone) {
    Reader reader = readerOf({0xE9, 0xD0, 0x02, 0x00});
    reader.u8();
    EXPECT_EQ(reader.peek(), std::optional<std::uint8_t>(0xD0));
    EXPECT_EQ(reader.peek(2), std::optional<std::uint8_t>(0x00));
    EXPECT_EQ(reader.peek(3), std::nullopt);
    EXPECT_EQ(reader.peek(~0ull), std::nullopt);
    EXPECT_TRUE(reader.nextIs(0xD0));
    EXPECT_TRUE(reader.nextIs(0x02, 1));
    EXPECT_FALSE(reader.nextIs(0x00, 3));
    EXPECT_TRUE(reader.nextMatches(1, std::string_view("\x02\x00", 2)));
    EXPECT_FALSE(reader.nextMatches(2, std::string_view("\x00\x00", 2)));
    EXPECT_FALSE(reader.nextMatches(~0ull, ""));
    EXPECT_EQ(reader.distanceTo(0x00), std::optional<std::uint64_t>(2));
    EXPECT_EQ(reader.distanceTo(0x77), std::nullopt);
    EXPECT_EQ(reader.position(), 1u);

    Reader empty = readerOf({});
    EXPECT_EQ(empty.peek(), std::nullopt);
    EXPECT_FALSE(empty.nextIs(0));
    EXPECT_TRUE(empty.nextMatches(0, ""));
}

TEST(Reader, PositionChangesStayInsideThePacket) {
    Reader reader = readerOf({1, 2, 3});
    reader.setPosition(3);
    EXPECT_EQ(reader.remaining(), 0u);
    reader.setPosition(1);
    EXPECT_EQ(reader.u8(), 2);
    EXPECT_STREQ(failureOf([&] { reader.setPosition(4); }).what(), "Eksik protokol paketi.");
    EXPECT_EQ(reader.position(), 2u);
    reader.skipToEnd();
    EXPECT_EQ(reader.remaining(), 0u);

    Reader block = readerOf({0x3C, 'i', 'm', 'g'});
    block.u8();
    EXPECT_STREQ(failureOf([&] { block.raw(4); }).what(), "Eksik protokol paketi.");
    EXPECT_EQ(block.raw(3), "img");
    EXPECT_EQ(block.raw(0), "");
}

}  // namespace
}  // namespace qv::core::protocol
