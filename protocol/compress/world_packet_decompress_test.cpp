#include "protocol/compress/world_packet_decompress.h"

#include <gtest/gtest.h>

#include <string>

#include "core/errors/protocol_error.h"
#include "protocol/cipher/crc_register.h"
#include "protocol/opcodes/world.h"
#include "protocol/wire/writer.h"
#include "testing/support/seeds.h"

namespace qv::core::protocol {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A compressed packet around an LZF body, with head fields that can be
// overridden to build broken packets.
Bytes compressedPacket(const Bytes& body, const Bytes& plain, std::uint32_t compressedLength = 0,
                       std::uint32_t plainLength = 0) {
    Writer writer;
    writer.u8(op::kCompressed)
        .u32(compressedLength != 0 ? compressedLength : static_cast<std::uint32_t>(body.size()))
        .u32(plainLength != 0 ? plainLength : static_cast<std::uint32_t>(plain.size()))
        .u32(crcRegister(0, plain.data(), plain.size()));
    for (std::uint8_t b : body) writer.u8(b);
    return writer.take();
}

// LZF body made of literal runs only (at most 32 bytes each).
Bytes literalBody(const Bytes& plain) {
    Bytes body;
    for (std::size_t at = 0; at < plain.size(); at += 32) {
        const std::size_t run = std::min<std::size_t>(32, plain.size() - at);
        body.push_back(static_cast<std::uint8_t>(run - 1));
        body.insert(body.end(), plain.begin() + static_cast<std::ptrdiff_t>(at),
                    plain.begin() + static_cast<std::ptrdiff_t>(at + run));
    }
    return body;
}

// In the packet_reader fuzz target's input form: a mode byte, then one frame.
std::string asSeed(const Bytes& payload) {
    std::string seed{'\0', '\xAA', '\x55', static_cast<char>(payload.size()), static_cast<char>(payload.size() >> 8)};
    seed.append(payload.begin(), payload.end());
    return seed + "\x55\xAA";
}

template <typename Call>
std::string failureOf(Call&& call) {
    try {
        call();
    } catch (const ProtocolError& error) {
        EXPECT_EQ(error.code, 0);
        return error.what();
    }
    return "no error";
}

TEST(WorldPacketDecompress, OtherPacketsPassUnchanged) {
    EXPECT_EQ(decompressWorldPacket({0x41, 1, 2}), (Bytes{0x41, 1, 2}));
    EXPECT_EQ(decompressWorldPacket({}), Bytes{});
}

TEST(WorldPacketDecompress, LiteralsAndBackReferences) {
    Bytes plain(100);
    for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<std::uint8_t>(0x10 + i * 7);
    const Bytes literal = compressedPacket(literalBody(plain), plain);
    EXPECT_EQ(decompressWorldPacket(literal), plain);
    qv::testing::writeSeed("packet_reader", "compressed-literals", asSeed(literal));

    // "0x2B A B" then a reference one back with length code 1: the last byte three times.
    const Bytes repeated{0x2B, 'A', 'B', 'B', 'B', 'B'};
    const Bytes withCopy = compressedPacket({0x02, 0x2B, 'A', 'B', 0x20, 0x00}, repeated);
    EXPECT_EQ(decompressWorldPacket(withCopy), repeated);
    qv::testing::writeSeed("packet_reader", "compressed-copy", asSeed(withCopy));

    // A long copy: length code 7 + extension byte 3 = 10, plus 2 = 12 bytes of a 2-byte pattern.
    Bytes pattern{0x30, 'x', 'y'};
    for (int i = 0; i < 6; ++i) pattern.insert(pattern.end(), {'x', 'y'});
    const Bytes longCopy = compressedPacket({0x02, 0x30, 'x', 'y', 0xE0, 0x03, 0x01}, pattern);
    EXPECT_EQ(decompressWorldPacket(longCopy), pattern);
}

TEST(WorldPacketDecompress, Refusals) {
    const Bytes plain{0x2B, 1, 2, 3};
    struct Case {
        Bytes packet;
        const char* text;
    };
    Bytes headOnly = compressedPacket({}, plain, 1);
    Bytes bigBody(0x10000, 0);
    const Case cases[] = {
        {{0x42, 1, 0, 0}, "Eksik protokol paketi."},
        {headOnly, "Invalid compressed world packet size."},
        {compressedPacket(bigBody, plain), "Invalid compressed world packet size."},
        {compressedPacket(literalBody(plain), plain, 0, 0x10000), "Invalid compressed world packet size."},
        {compressedPacket(literalBody(plain), plain, 99), "Invalid compressed world packet size."},
        {compressedPacket({0x1F, 1, 2, 3}, plain), "Missing LZF literal field."},
        {compressedPacket({0x05, 1, 2, 3, 4, 5, 6}, plain), "Missing LZF literal field."},  // output too small
        {compressedPacket({0x00, 0x2B, 0x20, 0x01}, plain), "Invalid LZF copy field."},     // source d-2 < 0
        {compressedPacket({0x00, 0x2B, 0x20, 0xFF}, plain), "Invalid LZF copy field."},
        {compressedPacket({0x00, 0x2B, 0xE0}, plain), "Eksik protokol paketi."},
        {compressedPacket({0x00, 0x2B, 0x20}, plain), "Eksik protokol paketi."},
        {compressedPacket({0x01, 0x2B, 1}, plain), "Compressed packet CRC/size check failed."},
        {compressedPacket({0x03, 0x2B, 1, 2, 4}, plain), "Compressed packet CRC/size check failed."},
    };
    for (const Case& c : cases) EXPECT_EQ(failureOf([&] { decompressWorldPacket(c.packet); }), c.text);

    // A reference before anything was written, and the nearest legal one
    // (d - 1 with length code 1: the last byte three more times).
    EXPECT_EQ(failureOf([&] { decompressWorldPacket(compressedPacket({0x20, 0x00}, plain)); }),
              "Invalid LZF copy field.");
    EXPECT_EQ(decompressWorldPacket(compressedPacket({0x00, 0x2B, 0x20, 0x00}, {0x2B, 0x2B, 0x2B, 0x2B})),
              (Bytes{0x2B, 0x2B, 0x2B, 0x2B}));

    const Bytes nested{0x42, 0x00};
    EXPECT_EQ(failureOf([&] { decompressWorldPacket(compressedPacket(literalBody(nested), nested)); }),
              "Nested compressed packets are not supported.");
}

}  // namespace
}  // namespace qv::core::protocol
