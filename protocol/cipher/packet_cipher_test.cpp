#include "protocol/cipher/packet_cipher.h"

#include <gtest/gtest.h>

#include "core/errors/protocol_error.h"
#include "protocol/cipher/crc_register.h"

namespace qv::core::protocol {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint64_t kSessionKey = 0x1122334455667788ull;

std::uint32_t u32At(const Bytes& bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// The three terms of the keystream, one at a time, on settings that isolate them.
TEST(PacketCipher, KeystreamTerms) {
    CipherSettings generatorOnly;
    generatorOnly.keyMask = 0;
    generatorOnly.streamSeed = 0x1234;  // bits 8-15 = 0x12
    generatorOnly.streamMultiplier = 1;
    generatorOnly.lengthFactor = 0;
    Bytes block(3, 0);
    applyPacketKeystream(block.data(), block.size(), 0, generatorOnly);
    EXPECT_EQ(block, (Bytes{0x12, 0x12, 0x12}));

    CipherSettings lengthOnly = generatorOnly;
    lengthOnly.streamSeed = 0;
    lengthOnly.lengthFactor = 3;
    Bytes two(2, 0);
    applyPacketKeystream(two.data(), two.size(), 0, lengthOnly);
    EXPECT_EQ(two, (Bytes{6, 6}));
    Bytes wrapped(258, 0);  // 258 mod 256 = 2
    applyPacketKeystream(wrapped.data(), wrapped.size(), 0, lengthOnly);
    EXPECT_EQ(wrapped[257], 6);

    CipherSettings keyOnly = lengthOnly;
    keyOnly.lengthFactor = 0;
    keyOnly.keyMask = 0xFF00000000000000ull;
    Bytes nine(9, 0);
    applyPacketKeystream(nine.data(), nine.size(), 0x0000000000000201ull, keyOnly);
    EXPECT_EQ(nine, (Bytes{0x01, 0x02, 0, 0, 0, 0, 0, 0xFF, 0x01}));

    CipherSettings multiplier = generatorOnly;
    multiplier.streamSeed = 0x0100;
    multiplier.streamMultiplier = 2;
    Bytes stepped(3, 0);
    applyPacketKeystream(stepped.data(), stepped.size(), 0, multiplier);
    EXPECT_EQ(stepped, (Bytes{0x01, 0x02, 0x04}));
}

TEST(PacketCipher, ClientBlockCarriesSequencePayloadAndCheck) {
    const CipherSettings& settings = defaultCipherSettings();
    Bytes sealed = sealClientPacket(Bytes{0x2B}, kSessionKey, 1, settings);
    ASSERT_EQ(sealed.size(), 9u);
    applyPacketKeystream(sealed.data(), sealed.size(), kSessionKey, settings);
    EXPECT_EQ(u32At(sealed, 0), 1u);
    EXPECT_EQ(sealed[4], 0x2B);
    EXPECT_EQ(u32At(sealed, 5), crcRegister(0xFFFFFFFFu, sealed.data(), 5));
}

TEST(PacketCipher, SequenceChangesTheBlock) {
    const Bytes payload{0x10, 0x20, 0x30};
    const Bytes first = sealClientPacket(payload, kSessionKey, 1, defaultCipherSettings());
    const Bytes second = sealClientPacket(payload, kSessionKey, 2, defaultCipherSettings());
    EXPECT_NE(first, second);
}

TEST(PacketCipher, ServerBlockOpens) {
    const CipherSettings& settings = defaultCipherSettings();
    Bytes block{settings.serverMarker[0], settings.serverMarker[1], 0xAB, 0xCD, 0x00, 0x2B, 0x01};
    applyPacketKeystream(block.data(), block.size(), kSessionKey, settings);
    EXPECT_EQ(openServerPacket(std::move(block), kSessionKey, settings), (Bytes{0x2B, 0x01}));
}

TEST(PacketCipher, MalformedServerBlocksAreRefused) {
    const CipherSettings& settings = defaultCipherSettings();
    const std::uint8_t m0 = settings.serverMarker[0];
    const std::uint8_t m1 = settings.serverMarker[1];
    const Bytes plainBlocks[] = {
        {m0, m1, 0, 0, 0},                                  // five bytes: no payload
        {},                                                 // empty
        {static_cast<std::uint8_t>(m0 ^ 1), m1, 0, 0, 0, 1},  // marker
        {m0, static_cast<std::uint8_t>(m1 ^ 1), 0, 0, 0, 1},
        {m0, m1, 0, 0, 7, 1},                               // zero byte
    };
    for (Bytes block : plainBlocks) {
        applyPacketKeystream(block.data(), block.size(), kSessionKey, settings);
        try {
            openServerPacket(std::move(block), kSessionKey, settings);
            ADD_FAILURE() << "accepted";
        } catch (const ProtocolError& error) {
            EXPECT_STREQ(error.what(), "Game server encryption format mismatch.");
            EXPECT_EQ(error.code, 0);
        }
    }
    // Whatever its content, a 5-byte block is too short.
    for (int fill = 0; fill < 256; fill += 51) {
        EXPECT_THROW(openServerPacket(Bytes(5, static_cast<std::uint8_t>(fill)), kSessionKey, settings), ProtocolError);
    }
}

}  // namespace
}  // namespace qv::core::protocol
