#include "protocol/wire/writer.h"

#include <gtest/gtest.h>

#include <string>

#include "core/errors/protocol_error.h"

namespace qv::core::protocol {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(Writer, WritesLittleEndianValuesInOrder) {
    Writer writer;
    writer.u8(0x0A).u16(0x1234).u32(0xA1B2C3D4).u64(0x0102030405060708ull);
    EXPECT_EQ(writer.data(), (Bytes{0x0A, 0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1, 8, 7, 6, 5, 4, 3, 2, 1}));
}

TEST(Writer, LengthPrefixedTexts) {
    Writer writer;
    writer.writeString8("ab").writeString16(std::string("x\0y", 3)).writeString8("");
    EXPECT_EQ(writer.data(), (Bytes{2, 'a', 'b', 3, 0, 'x', 0, 'y', 0}));
}

TEST(Writer, TextAtTheLimitOfItsLengthFieldFits) {
    Writer writer;
    writer.writeString8(std::string(255, 'a'));
    ASSERT_EQ(writer.size(), 256u);
    EXPECT_EQ(writer.data()[0], 255);

    Writer wide;
    wide.writeString16(std::string(65535, 'b'));
    ASSERT_EQ(wide.size(), 65537u);
    EXPECT_EQ(wide.data()[0], 0xFF);
    EXPECT_EQ(wide.data()[1], 0xFF);
}

// A length that wrapped around would make the server read the rest of the
// packet at the wrong offsets, so an oversized text is refused and nothing of
// it is written.
TEST(Writer, TextTooLongForItsLengthFieldThrows) {
    Writer writer;
    writer.u8(0x01);
    try {
        writer.writeString8(std::string(300, 'a'));
        FAIL() << "no exception";
    } catch (const ProtocolError& error) {
        EXPECT_EQ(error.code, 0);
        EXPECT_STREQ(error.what(), "The text is too long for its length field.");
    }
    EXPECT_THROW(writer.writeString16(std::string(65536, 'a')), ProtocolError);
    EXPECT_THROW(writer.text(std::string(65536, 'a')), ProtocolError);
    EXPECT_EQ(writer.data(), Bytes{0x01});
}

TEST(Writer, TextConvertsToTheServerCodePage) {
    Writer writer;
    writer.text("İş €");
    EXPECT_EQ(writer.data(), (Bytes{4, 0, 0xDD, 0xFE, ' ', 0x80}));

    // The limit counts code-page bytes: 40,000 Turkish letters are 80,000
    // UTF-8 bytes but fit a 16-bit length once converted.
    std::string wide;
    for (int i = 0; i < 40000; ++i) wide += "ğ";
    Writer big;
    big.text(wide);
    EXPECT_EQ(big.size(), 40002u);
}

TEST(Writer, TakeHandsTheBytesOver) {
    Writer writer;
    for (int i = 0; i < 1000; ++i) writer.u8(static_cast<std::uint8_t>(i));
    Bytes taken = writer.take();
    ASSERT_EQ(taken.size(), 1000u);
    EXPECT_EQ(taken[999], static_cast<std::uint8_t>(999));
    EXPECT_EQ(writer.size(), 0u);
}

}  // namespace
}  // namespace qv::core::protocol
