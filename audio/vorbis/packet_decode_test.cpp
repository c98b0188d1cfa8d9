#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "audio/vorbis/decoder.h"
#include "testing/fixtures/ogg_writer.h"
#include "testing/fixtures/vorbis_headers.h"

namespace pcshell {
namespace {

using namespace qv::testing;

// A decoder set up from hand-made headers: short blocks of 256, long of 2048.
VorbisDecoder setUp(std::uint32_t channels, const VorbisSetupSpec& setup) {
    VorbisDecoder decoder;
    VorbisIdentificationSpec id;
    id.channels = channels;
    const std::string identification = vorbisIdentification(id);
    const std::string setupBytes = vorbisSetup(setup, channels);
    std::string error;
    VorbisBitReader idBits(reinterpret_cast<const std::uint8_t*>(identification.data()), identification.size());
    idBits.read(32);
    idBits.read(24);
    EXPECT_TRUE(parseIdentification(decoder, idBits, error)) << error;
    VorbisBitReader setupBits(reinterpret_cast<const std::uint8_t*>(setupBytes.data()), setupBytes.size());
    setupBits.read(32);
    setupBits.read(24);
    EXPECT_TRUE(parseSetup(decoder, setupBits, error)) << error;
    return decoder;
}

// An audio packet for basicVorbisSetup: the mode, the window flags of a long
// block, per channel either no floor or a flat floor at `floorY`, then the
// residue of type 1: per partition of 32 bins a class word for each decoded
// vector and 32 one-bit values (+1 or -1) for each.
struct AudioPacket {
    std::uint32_t mode = 0;
    int modeBits = 1;
    bool previousLong = true;
    bool nextLong = true;
    std::vector<std::optional<std::uint32_t>> floorY = {std::nullopt};
    std::vector<int> residueSigns;  // one sign per decoded vector, the same for all its bins
    int partitions = 4;

    std::string bytes() const {
        VorbisBitWriter out;
        out.flag(false).bits(mode, modeBits);
        if (mode == 1) out.flag(previousLong).flag(nextLong);
        for (const auto& y : floorY) {
            out.flag(y.has_value());
            if (y) out.bits(*y, 8).bits(*y, 8);
        }
        for (int p = 0; p < partitions && !residueSigns.empty(); ++p) {
            for (std::size_t v = 0; v < residueSigns.size(); ++v) out.flag(false);
            for (const int sign : residueSigns) {
                for (int i = 0; i < 32; ++i) out.flag(sign > 0);
            }
        }
        return out.bytes();
    }
};

std::int32_t decode(VorbisDecoder& decoder, const std::string& packet) {
    return decodePacket(decoder, reinterpret_cast<const std::uint8_t*>(packet.data()), packet.size());
}

std::string silentShort() {
    return AudioPacket{}.bytes();
}

std::string silentLong(bool previousLong, bool nextLong) {
    AudioPacket packet;
    packet.mode = 1;
    packet.previousLong = previousLong;
    packet.nextLong = nextLong;
    return packet.bytes();
}

TEST(VorbisPacketDecodeTest, FrameCountsFollowTheWindowShapes) {
    VorbisDecoder decoder = setUp(1, basicVorbisSetup(1));
    struct Step {
        std::string packet;
        std::int32_t frames;     // output of this packet
        std::int32_t completed;  // frames it completes in granule terms
    };
    const Step steps[] = {
        {silentShort(), 0, 0},               // primes the overlap
        {silentShort(), 128, 128},           // 256/4 + 256/4
        {silentLong(false, true), 576, 576}, // 2048/2 - (512 - 64)
        {silentLong(true, false), 1472, 1024},
        {silentShort(), 128, 576},
        {silentLong(false, false), 1024, 576},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(decode(decoder, step.packet), step.frames);
        EXPECT_EQ(decoder.completedFrames, step.completed);
    }
    decoder.resetOverlap();
    EXPECT_EQ(decode(decoder, silentShort()), 0);
}

TEST(VorbisPacketDecodeTest, RefusedPacketsLeaveNoTrace) {
    VorbisSetupSpec threeModes = basicVorbisSetup(1);
    threeModes.modes.push_back(VorbisModeSpec{});
    VorbisDecoder decoder = setUp(1, threeModes);
    EXPECT_EQ(decoder.modeBits, 2);
    AudioPacket mode3;
    mode3.mode = 3;
    mode3.modeBits = 2;
    AudioPacket mode2 = mode3;
    mode2.mode = 2;
    const std::string notAudio = "\x01";
    for (const std::string& bad : {std::string(), notAudio, mode3.bytes()}) {
        EXPECT_EQ(decode(decoder, bad), -1);
    }
    EXPECT_EQ(decode(decoder, mode2.bytes()), 0);
    EXPECT_EQ(decode(decoder, mode3.bytes()), -1);
    EXPECT_EQ(decode(decoder, mode2.bytes()), 128);  // overlaps with the block before the refused one

    VorbisSetupSpec oneMode = basicVorbisSetup(1);
    oneMode.modes.resize(1);
    VorbisDecoder single = setUp(1, oneMode);
    EXPECT_EQ(single.modeBits, 0);
    AudioPacket noModeBits;
    noModeBits.modeBits = 0;
    EXPECT_EQ(decode(single, noModeBits.bytes()), 0);
    EXPECT_EQ(decode(single, noModeBits.bytes()), 128);
}

// Channel 0 has a floor and channel 1 none; the two are coupled, so both
// residues are decoded, and the angle's sign decides the magnitude channel.
TEST(VorbisPacketDecodeTest, CoupledChannelWithoutFloorIsSilentButItsResidueCounts) {
    auto peak = [](const std::vector<std::int16_t>& pcm, int channel) {
        int largest = 0;
        for (std::size_t i = static_cast<std::size_t>(channel); i < pcm.size(); i += 2) largest = std::max(largest, std::abs(pcm[i]));
        return largest;
    };
    for (const int angleSign : {+1, -1}) {
        VorbisDecoder decoder = setUp(2, basicVorbisSetup(2));
        AudioPacket packet;
        packet.floorY = {200u, std::nullopt};
        packet.residueSigns = {+1, angleSign};
        ASSERT_EQ(decode(decoder, packet.bytes()), 0);
        ASSERT_EQ(decode(decoder, packet.bytes()), 128);
        EXPECT_EQ(peak(decoder.packetPcm, 1), 0);
        // (M, A) = (1, 1) keeps M = 1; (1, -1) gives M + A = 0.
        if (angleSign > 0) {
            EXPECT_GT(peak(decoder.packetPcm, 0), 1000);
        } else {
            EXPECT_EQ(peak(decoder.packetPcm, 0), 0);
        }
    }
}

TEST(VorbisPacketDecodeTest, PacketCutInTheResidueKeepsItsFrameCount) {
    VorbisDecoder whole = setUp(1, basicVorbisSetup(1));
    VorbisDecoder cut = setUp(1, basicVorbisSetup(1));
    AudioPacket packet;
    packet.floorY = {180u};
    packet.residueSigns = {+1};
    const std::string bytes = packet.bytes();
    const std::string shortened = bytes.substr(0, 8);  // mode, floor and the first partitions only
    ASSERT_EQ(decode(whole, bytes), 0);
    ASSERT_EQ(decode(cut, bytes), 0);
    EXPECT_EQ(decode(whole, bytes), 128);
    EXPECT_EQ(decode(cut, shortened), 128);
    EXPECT_NE(whole.packetPcm, cut.packetPcm);
}

TEST(VorbisPacketDecodeTest, SamplesRoundToNearestEvenAndClamp) {
    struct Row {
        float sample;
        std::int16_t expected;
    };
    const Row rows[] = {
        {1.0f, 32767},           {-1.0f, -32768},        {0.5f / 32768, 0},    {1.5f / 32768, 2},
        {-0.5f / 32768, 0},      {-1.5f / 32768, -2},    {2.0f, 32767},        {-3.0f, -32768},
        {0.25f, 8192},           {100.4f / 32768, 100},
    };
    for (const Row& row : rows) EXPECT_EQ(vorbisSampleToPcm16(row.sample), row.expected) << row.sample;
}

TEST(VorbisPacketDecodeTest, InverseDbTable) {
    EXPECT_NEAR(vorbisInverseDb(0), 1.0649863e-07f, 1e-13f);
    EXPECT_EQ(vorbisInverseDb(255), 1.0f);
    EXPECT_EQ(vorbisInverseDb(-4), vorbisInverseDb(0));
    EXPECT_EQ(vorbisInverseDb(999), 1.0f);
    for (int i = 1; i < 256; ++i) EXPECT_GT(vorbisInverseDb(i), vorbisInverseDb(i - 1));
}

TEST(VorbisImdctTest, UnitInputsMatchTheCosineSum) {
    for (const int n : {64, 256, 8192}) {
        VorbisImdct imdct(n);
        for (const int k : {0, 1, n / 4 - 1, n / 2 - 1}) {
            std::vector<float> input(static_cast<std::size_t>(n / 2), 0.0f);
            input[static_cast<std::size_t>(k)] = 1.0f;
            std::vector<float> output(static_cast<std::size_t>(n), 99.0f);
            imdct.inverse(input.data(), output.data());
            for (int i = 0; i < n; ++i) {
                const double expected = std::cos(2.0 * std::numbers::pi / n * (i + 0.5 + n / 4.0) * (k + 0.5));
                ASSERT_NEAR(output[static_cast<std::size_t>(i)], expected, 2e-5) << "n " << n << " k " << k << " i " << i;
            }
        }
        std::vector<float> zeros(static_cast<std::size_t>(n / 2), 0.0f);
        std::vector<float> output(static_cast<std::size_t>(n), 1.0f);
        imdct.inverse(zeros.data(), output.data());
        for (const float value : output) ASSERT_EQ(value, 0.0f);
    }
}

}  // namespace
}  // namespace pcshell
