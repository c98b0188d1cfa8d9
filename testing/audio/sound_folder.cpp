#include "testing/audio/sound_folder.h"

#include <algorithm>
#include <memory>

#include "audio/vorbis/vorbis_stream.h"

namespace pcshell {

std::vector<std::int16_t> SoundFolder::add(const std::string& name, const qv::testing::VorbisSignal& signal) {
    return addFile(name, qv::testing::makeVorbisFile(signal));
}

std::vector<std::int16_t> SoundFolder::addFile(const std::string& name, const std::string& bytes) {
    dir_.write("live/audio/" + name, bytes);
    return decodeBytes(bytes);
}

qv::testing::VorbisSignal monoSound(int sampleRate, std::int64_t frames, std::uint32_t seed) {
    qv::testing::VorbisSignal signal;
    signal.channels = 1;
    signal.sampleRate = sampleRate;
    signal.frames = frames;
    signal.quality = 0.0f;
    signal.seed = seed;
    return signal;
}

std::vector<std::int16_t> decodeBytes(const std::string& bytes) {
    VorbisStream stream;
    if (!stream.open(std::make_shared<const std::string>(bytes))) return {};
    std::vector<std::int16_t> all;
    std::vector<std::int16_t> buffer(static_cast<std::size_t>(4096 * stream.channels()));
    while (const std::int64_t got = stream.readFrames(buffer.data(), 4096)) {
        all.insert(all.end(), buffer.begin(), buffer.begin() + got * stream.channels());
    }
    return all;
}

std::int64_t findRun(const std::vector<std::int16_t>& whole, const std::vector<std::int16_t>& part, std::size_t from) {
    if (part.empty() || from > whole.size()) return -1;
    const auto at = std::search(whole.begin() + static_cast<std::ptrdiff_t>(from), whole.end(), part.begin(), part.end());
    return at == whole.end() ? -1 : at - whole.begin();
}

}  // namespace pcshell
