#include "audio/voice/voice_decode_slot.h"

#include <opus.h>

namespace qv::core {

VoiceDecodeSlot::VoiceDecodeSlot() {
    int error = OPUS_OK;
    decoder_ = opus_decoder_create(kSampleRate, kChannels, &error);
    if (error != OPUS_OK && decoder_ != nullptr) {
        opus_decoder_destroy(decoder_);
        decoder_ = nullptr;
    }
}

VoiceDecodeSlot::~VoiceDecodeSlot() {
    if (decoder_ != nullptr) opus_decoder_destroy(decoder_);
}

}  // namespace qv::core
