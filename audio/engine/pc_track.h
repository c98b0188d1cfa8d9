#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "audio/engine/pc_audio.h"
#include "audio/mixer/audio_mixer.h"
#include "audio/vorbis/vorbis_stream.h"

namespace pcshell {

// Everything of a track that the engine thread also touches. Every field is
// guarded by `lock`, which the track's operations and the engine's passes
// take for their whole run.
struct TrackState {
    static constexpr std::size_t kBuffers = 4;
    static constexpr std::int64_t kBufferFrames = 4096;

    explicit TrackState(std::shared_ptr<PcAudio::Engine> engine) : engine(std::move(engine)) {}
    // The voice goes first: it may be reading the buffers.
    ~TrackState() { voice.reset(); }

    // Both with `lock` held. createVoice replaces the voice with a new one
    // at the stream's position; refill keeps up to four buffers queued,
    // looping back to frame 0 without a gap.
    bool createVoice();
    void refill();

    const std::shared_ptr<PcAudio::Engine> engine;
    std::mutex lock;
    VorbisStream stream;
    std::array<std::vector<std::int16_t>, kBuffers> buffers;
    std::unique_ptr<AudioVoice> voice;
    std::int32_t nextBuffer = 0;
    std::int32_t channels = 0;
    std::int32_t sampleRate = 0;
    bool loop = false;
    bool playing = false;
    bool endOfData = false;
    bool finished = false;
    std::int64_t basePosition = 0;
    std::int64_t lengthFrames = -1;
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
    std::function<void()> completionRelay;
};

// A music track streamed from the game data: decoded while it plays into a
// ring of four buffers of 4096 frames. Callable from any thread; destroy it
// on the UI thread, where its completion runs.
class PcTrack final : public qv::core::AudioTrack {
public:
    explicit PcTrack(std::shared_ptr<TrackState> state);
    ~PcTrack() override;
    PcTrack(const PcTrack&) = delete;
    PcTrack& operator=(const PcTrack&) = delete;

    void setVolume(float left, float right) override;
    bool isPlaying() override;
    void start() override;
    void pause() override;
    void seekTo(std::int32_t ms) override;
    std::int32_t positionMs() override;

    const std::shared_ptr<std::atomic<bool>>& alive() const { return alive_; }

private:
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
    std::shared_ptr<TrackState> state_;
};

}  // namespace pcshell
