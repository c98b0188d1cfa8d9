#include "audio/voice/voice_decode_slot.h"

#include <gtest/gtest.h>

#include <opus.h>

#include <array>
#include <cmath>
#include <vector>

namespace qv::core {
namespace {

constexpr int kFrameSamples = 320;  // 20 ms at 16 kHz

TEST(VoiceDecodeSlotTest, StartsClearedWithADecoderThatDecodesSpeech) {
    const VoiceDecodeSlot slot;
    EXPECT_EQ(slot.speakerId, -1);
    EXPECT_EQ(slot.lastSequence, 0);
    EXPECT_EQ(slot.lastFlags, 0);
    ASSERT_NE(slot.decoder(), nullptr);

    int error = OPUS_OK;
    OpusEncoder* encoder = opus_encoder_create(16000, 1, OPUS_APPLICATION_VOIP, &error);
    ASSERT_EQ(error, OPUS_OK);
    std::array<opus_int16, kFrameSamples> tone{};
    for (int i = 0; i < kFrameSamples; ++i) {
        tone[i] = static_cast<opus_int16>(8000 * std::sin(2 * M_PI * 440.0 * i / 16000.0));
    }
    std::array<unsigned char, 400> packet{};
    const int bytes = opus_encode(encoder, tone.data(), kFrameSamples, packet.data(), packet.size());
    opus_encoder_destroy(encoder);
    ASSERT_GT(bytes, 0);

    std::vector<opus_int16> pcm(kFrameSamples);
    EXPECT_EQ(opus_decode(slot.decoder(), packet.data(), bytes, pcm.data(), kFrameSamples, 0), kFrameSamples);
}

}  // namespace
}  // namespace qv::core
