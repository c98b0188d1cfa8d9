#include "core/bytes/bounded_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>

#include "testing/support/error_text.h"

namespace qv::core {
namespace {

std::vector<std::uint8_t> counting(std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i + 1);
    return bytes;
}

using qv::testing::errorText;

TEST(BoundedReaderTest, ReadsAndSkips) {
    BoundedReader reader({1, 2, 3, 4, 5, 6}, "mesh.bin");
    std::uint8_t out[2] = {};
    reader.read(out, 2);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 2);
    reader.read(nullptr, 3);
    EXPECT_EQ(reader.position(), 5u);
    reader.read(out, 1);
    EXPECT_EQ(out[0], 6);
    EXPECT_EQ(reader.remaining(), 0u);
    reader.expectEnd();
}

TEST(BoundedReaderTest, ReadsBothByteOrders) {
    const std::vector<std::uint8_t> bytes = counting(8);
    auto at = [&bytes] { return BoundedReader::over(std::span(bytes), "values"); };
    EXPECT_EQ(at().u8(), 0x01u);
    EXPECT_EQ(at().u16le(), 0x0201u);
    EXPECT_EQ(at().u16be(), 0x0102u);
    EXPECT_EQ(at().u32le(), 0x04030201u);
    EXPECT_EQ(at().u32be(), 0x01020304u);
    EXPECT_EQ(at().u64le(), 0x0807060504030201ull);
    EXPECT_EQ(at().u64be(), 0x0102030405060708ull);

    const std::vector<std::uint8_t> negative{0xFE, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(BoundedReader::over(std::span(negative), "n").i16le(), -2);
    EXPECT_EQ(BoundedReader::over(std::span(negative), "n").i32le(), -2);
    EXPECT_EQ(BoundedReader::over(std::span(negative), "n").i32be(), -16777217);
    EXPECT_EQ(BoundedReader::over(std::span(negative), "n").i8(), -2);
}

// Every fault's own text, with the position where the failing read began.
struct FaultCase {
    const char* name;
    std::function<void(BoundedReader&)> read;
    const char* text;
};

const FaultCase kFaults[] = {
    {"ShortValue", [](BoundedReader& r) { r.skip(10), r.u32le(); }, "terrain/a.tile: truncated at 10"},
    {"ShortSpan", [](BoundedReader& r) { r.bytes(13); }, "terrain/a.tile: truncated at 0"},
    {"ShortSkip", [](BoundedReader& r) { r.skip(5), r.skip(8); }, "terrain/a.tile: truncated at 5"},
    {"HugeSkip", [](BoundedReader& r) { r.skip(1), r.skip(std::numeric_limits<std::uint64_t>::max()); },
     "terrain/a.tile: truncated at 1"},
    {"SeekPastEnd", [](BoundedReader& r) { r.seek(13); }, "terrain/a.tile: position 13 out of range"},
    {"CountPastEnd", [](BoundedReader& r) { r.skip(2), r.counted<std::uint16_t>(); },
     "terrain/a.tile: count 1027 at 2 passes the end"},
    {"CountOverLimit", [](BoundedReader& r) { r.counted<std::uint8_t>(0); }, "terrain/a.tile: count 1 at 0 above 0"},
    {"TrailingBytes", [](BoundedReader& r) { r.skip(11), r.expectEnd(); }, "terrain/a.tile: unexpected trailing bytes"},
    {"NotFinite", [](BoundedReader& r) { r.skip(8), r.finiteF32le(); }, "terrain/a.tile: nonfinite float"},
};

class BoundedReaderFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(BoundedReaderFaultTest, FailsWithTheStreamsText) {
    std::vector<std::uint8_t> bytes = counting(12);
    bytes[8] = 0x00, bytes[9] = 0x00, bytes[10] = 0x80, bytes[11] = 0x7F;  // +infinity
    BoundedReader reader(std::move(bytes), "terrain/a.tile");
    EXPECT_EQ(errorText<std::runtime_error>([&] { GetParam().read(reader); }), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, BoundedReaderFaultTest, ::testing::ValuesIn(kFaults),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(BoundedReaderTest, AFailedReadMovesNothingButACountStaysConsumed) {
    BoundedReader reader({3, 0, 'a', 'b'}, "names");
    EXPECT_THROW(reader.u64le(), std::runtime_error);
    EXPECT_EQ(reader.position(), 0u);
    EXPECT_THROW(reader.counted<std::uint16_t>(), std::runtime_error);
    EXPECT_EQ(reader.position(), 2u);
    reader.seek(0);
    EXPECT_THROW(reader.counted<std::uint16_t>(2), std::runtime_error);
    EXPECT_EQ(reader.position(), 2u);
    reader.seek(4);
    reader.expectEnd();
}

TEST(BoundedReaderTest, CountedSpansAndSubReadersStayInsideTheirBytes) {
    BoundedReader reader({2, 'o', 'k', 0, 0, 0, 3, 4, 5, 6}, "records");
    EXPECT_EQ(reader.countedChars<std::uint8_t>(2), "ok");
    EXPECT_TRUE(reader.counted<std::uint8_t>().empty());
    BoundedReader record = reader.sub(3);
    EXPECT_EQ(reader.position(), 7u);
    EXPECT_EQ(record.name(), "records");
    EXPECT_EQ(record.size(), 3u);
    EXPECT_EQ(record.u16le(), 0u);
    // the parent has bytes left
    EXPECT_EQ(errorText<std::runtime_error>([&] { record.u16le(); }), "records: truncated at 2");
    EXPECT_EQ(errorText<std::runtime_error>([&] { reader.sub(4); }), "records: truncated at 7");
    const std::span<const std::uint8_t> rest = reader.bytes(3);
    EXPECT_EQ(rest[2], 6);
}

TEST(BoundedReaderTest, AMovedReaderKeepsItsBytesAndPosition) {
    BoundedReader first({9, 8, 7}, "moved");
    first.u8();
    BoundedReader second(std::move(first));
    EXPECT_EQ(second.u8(), 8);
    BoundedReader third({1}, "other");
    third = std::move(second);
    EXPECT_EQ(third.u8(), 7);
    EXPECT_EQ(third.name(), "moved");
    EXPECT_EQ(first.remaining(), 0u);  // NOLINT(bugprone-use-after-move): a moved-from reader is empty
}

// Only a reader that owns its bytes hands them out writable, within bounds;
// a moved reader keeps owning them.
TEST(BoundedReaderTest, OwnedBytesAreWritableInPlace) {
    BoundedReader owned({1, 2, 3, 4}, "owned");
    EXPECT_TRUE(owned.ownsBytes());
    owned.skip(1);
    const std::span<std::uint8_t> middle = owned.writableBytes(2);
    middle[0] = 20;
    middle[1] = 30;
    EXPECT_EQ(owned.position(), 3u);
    EXPECT_THROW(owned.writableBytes(2), std::runtime_error);
    BoundedReader moved(std::move(owned));
    EXPECT_TRUE(moved.ownsBytes());
    moved.seek(0);
    EXPECT_EQ(moved.u32le(), 0x041e1401u);

    const std::uint8_t borrowed[] = {5, 6};
    BoundedReader over = BoundedReader::over(std::span<const std::uint8_t>(borrowed), "borrowed");
    EXPECT_FALSE(over.ownsBytes());
    EXPECT_THROW(over.writableBytes(1), std::logic_error);
    EXPECT_FALSE(over.sub(1).ownsBytes());
    moved.seek(0);
    EXPECT_FALSE(moved.sub(1).ownsBytes());
}

// A format reports its faults under its own error type and texts.
struct FormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void formatFailure(const BoundedReader& reader, const ByteFault& fault) {
    throw FormatError(fault.kind == ByteFault::kOverLimit ? "Format text too long" : "Format truncated: " + reader.name());
}

void returningFailure(const BoundedReader&, const ByteFault&) {}

TEST(BoundedReaderTest, AFormatsFailureCarriesItsOwnText) {
    const std::string bytes("\x05xy", 3);
    BoundedReader reader = BoundedReader::over(bytes, "items.bin", formatFailure);
    EXPECT_THROW(reader.countedChars<std::uint8_t>(4), FormatError);
    reader.seek(0);
    try {
        reader.countedChars<std::uint8_t>();
        FAIL() << "no exception";
    } catch (const FormatError& error) {
        EXPECT_STREQ(error.what(), "Format truncated: items.bin");
    }
    BoundedReader careless = BoundedReader::over(bytes, "careless", returningFailure);
    EXPECT_EQ(errorText<std::runtime_error>([&] { careless.skip(4); }), "careless: truncated at 0");
}

}  // namespace
}  // namespace qv::core
