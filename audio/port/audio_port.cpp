#include "audio/port/audio_port.h"

namespace qv::core {

AudioTrack::~AudioTrack() = default;
SoundPoolPort::~SoundPoolPort() = default;
AudioPort::~AudioPort() = default;

}  // namespace qv::core
