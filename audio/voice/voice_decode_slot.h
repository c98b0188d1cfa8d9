#pragma once

#include <cstdint>

struct OpusDecoder;

namespace qv::core {

// The decoder state of one party voice speaker: 16 kHz mono Opus. Without a
// decoder (its creation failed) the slot decodes nothing.
class VoiceDecodeSlot {
public:
    static constexpr std::int32_t kSampleRate = 16000;
    static constexpr int kChannels = 1;

    VoiceDecodeSlot();
    ~VoiceDecodeSlot();
    VoiceDecodeSlot(const VoiceDecodeSlot&) = delete;
    VoiceDecodeSlot& operator=(const VoiceDecodeSlot&) = delete;

    OpusDecoder* decoder() const noexcept { return decoder_; }

    std::int32_t speakerId = -1;  // -1: not assigned
    std::uint16_t lastSequence = 0;
    std::uint8_t lastFlags = 0;

private:
    OpusDecoder* decoder_ = nullptr;
};

}  // namespace qv::core
