#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "audio/engine/pc_audio.h"
#include "audio/mixer/audio_mixer.h"

namespace pcshell {

// Everything of a sound pool that the engine thread and the loaders also
// touch, guarded by `lock`.
struct PoolState {
    static constexpr std::size_t kFreeVoicesPerFormat = 4;

    struct Sound {
        std::int32_t channels = 0;
        std::int32_t sampleRate = 0;
        std::shared_ptr<const std::vector<std::int16_t>> samples;
    };
    struct Stream {
        std::int32_t streamId = 0;
        std::int32_t soundId = 0;
        std::int32_t priority = 0;
        std::int64_t sequence = 0;
        std::unique_ptr<AudioVoice> voice;
        std::int32_t channels = 0;
        bool loopForever = false;
    };

    PoolState(std::shared_ptr<PcAudio::Engine> engine, std::int32_t maxStreams)
        : engine(std::move(engine)), maxStreams(maxStreams) {}
    ~PoolState() { destroyVoices(); }

    // With `lock` held: reclaim the voices of plays that have played out;
    // stop one play (its voice back to the free list or destroyed); destroy
    // every voice.
    void reapFinished();
    void stopStream(Stream& stream);
    void destroyVoices();

    const std::shared_ptr<PcAudio::Engine> engine;
    std::mutex lock;
    const std::int32_t maxStreams;
    std::int32_t nextSoundId = 1;
    std::int32_t nextStreamId = 1;
    std::int64_t playSequence = 0;
    std::map<std::int32_t, Sound> sounds;
    std::map<std::int32_t, Stream> streams;
    std::map<std::pair<std::int32_t, std::int32_t>, std::vector<std::unique_ptr<AudioVoice>>> freeVoices;
    bool closing = false;
};

// A pool of short sounds: each decoded once on the port's loader threads and
// played any number of times at once, each play on its own voice, up to a
// limit with a priority rule. Callable from any thread; load reports run on
// the UI thread.
class PcSoundPool final : public qv::core::SoundPoolPort {
public:
    PcSoundPool(std::shared_ptr<PoolState> state, qv::core::AssetSource* assets, std::shared_ptr<AudioLoaders> loaders);
    ~PcSoundPool() override;
    PcSoundPool(const PcSoundPool&) = delete;
    PcSoundPool& operator=(const PcSoundPool&) = delete;

    // Reads the file on the calling thread (a missing one throws the asset
    // source's error) and decodes it on a loader thread.
    std::int32_t load(const std::string& path) override;
    std::int32_t play(std::int32_t soundId, float left, float right, std::int32_t priority, std::int32_t loop,
                      float rate) override;
    void stop(std::int32_t streamId) override;
    void setVolume(std::int32_t streamId, float left, float right) override;
    void release() override;

private:
    std::shared_ptr<PoolState> state_;
    qv::core::AssetSource* assets_;
    std::shared_ptr<AudioLoaders> loaders_;
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
};

// Decodes a whole Ogg Vorbis file into interleaved 16-bit samples; false with
// the decoder's text when it does not open.
bool decodeToPcm(const std::shared_ptr<const std::string>& bytes, std::int32_t& channels, std::int32_t& sampleRate,
                 std::vector<std::int16_t>& samples, std::string& error);

}  // namespace pcshell
