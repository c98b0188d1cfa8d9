#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace pcshell {

class AudioVoice;

// One block of 16-bit PCM handed to a voice. The samples are not copied:
// they must stay as they are until the voice no longer counts the buffer as
// queued (or the voice is gone); `keepAlive` may own them meanwhile.
struct AudioBuffer {
    const std::int16_t* samples = nullptr;  // interleaved frames in the voice's format
    std::uint32_t frames = 0;
    // The last buffer of a sound: the voice's played-sample count starts
    // again from 0 once it has played.
    bool endOfStream = false;
    // Plays once more per count: 0 plays once, 3 four times; kLoopInfinite forever.
    std::uint32_t loopCount = 0;
    std::shared_ptr<const void> keepAlive;
};

// The client's own mixer, standing in for the system voice layer: one output
// of fixed channel count and rate, and 16-bit PCM source voices, each with a
// queue of buffers (end flag, loop count), start and stop (stop keeps the
// queue and the place in it), flush, a queued-buffer count, a count of
// samples played that goes on across stop and start, a level matrix to the
// output channels, a volume and a frequency ratio up to the voice's maximum.
//
// Threads: `render` on the output's thread; voices are created, fed and
// destroyed on any thread. One mutex guards every voice; `render` holds it
// while it mixes, so after a voice call returns the output has seen it, and
// after a voice is destroyed its buffers are never read again. Callers hold
// their own locks (a track's, a pool's) before this one, never after; no
// decoding ever happens under it.
class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
public:
    static constexpr std::uint32_t kLoopInfinite = 255;
    static constexpr std::size_t kMaxQueuedBuffers = 64;
    static constexpr float kMinFrequencyRatio = 1.0f / 1024.0f;

    static std::shared_ptr<AudioMixer> create(std::int32_t channels, std::int32_t sampleRate);

    std::int32_t channels() const { return channels_; }
    std::int32_t sampleRate() const { return sampleRate_; }

    // A stopped voice with an empty queue and the default level matrix
    // (source channel i to output i, a mono source to the first two).
    // Null for a format outside 1..8 channels and 1000..200000 Hz.
    std::unique_ptr<AudioVoice> createVoice(std::int32_t channels, std::int32_t sampleRate, float maxFrequencyRatio);

    // Mixes `frames` output frames of every started voice into `out`
    // (interleaved, the output's channels), silence where nothing plays.
    void render(std::int16_t* out, std::int32_t frames);

    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

private:
    friend class AudioVoice;
    AudioMixer(std::int32_t channels, std::int32_t sampleRate) : channels_(channels), sampleRate_(sampleRate) {}

    void mixVoice(AudioVoice& voice, std::int32_t frames);

    const std::int32_t channels_;
    const std::int32_t sampleRate_;
    std::mutex mutex_;
    std::vector<AudioVoice*> voices_;
    std::vector<float> mix_;
};

// A source voice of an AudioMixer. Destroying it takes it out of the output.
class AudioVoice {
public:
    struct State {
        std::uint32_t buffersQueued = 0;  // including the one playing
        std::uint64_t samplesPlayed = 0;  // frames of the source consumed
    };

    ~AudioVoice();
    AudioVoice(const AudioVoice&) = delete;
    AudioVoice& operator=(const AudioVoice&) = delete;

    // False (nothing queued) for an empty buffer, a loop count above
    // kLoopInfinite or a full queue.
    bool submit(AudioBuffer buffer);
    void start();
    void stop();
    // Drops the queued buffers; a started voice keeps the one it is playing.
    void flush();
    State state() const;
    // `levels[out * sourceChannels + source]`; ignored unless the counts are
    // the voice's and the output's.
    void setOutputMatrix(std::int32_t sourceChannels, std::int32_t outputChannels, const float* levels);
    void setVolume(float volume);
    // Clamped to kMinFrequencyRatio .. the voice's maximum.
    void setFrequencyRatio(float ratio);

    std::int32_t channels() const { return channels_; }
    std::int32_t sampleRate() const { return sampleRate_; }

private:
    friend class AudioMixer;
    AudioVoice(std::shared_ptr<AudioMixer> mixer, std::int32_t channels, std::int32_t sampleRate, float maxRatio);

    struct Queued {
        AudioBuffer buffer;
        std::uint32_t loopsLeft = 0;
    };

    // Mixer lock held for both: the frame after the current one (the
    // current one again when nothing follows), and one step on, popping
    // finished buffers.
    const std::int16_t* followingFrame() const;
    void advanceFrame();

    const std::shared_ptr<AudioMixer> mixer_;
    const std::int32_t channels_;
    const std::int32_t sampleRate_;
    const float maxRatio_;
    // Guarded by the mixer's mutex:
    std::deque<Queued> queue_;
    std::uint32_t cursor_ = 0;   // frame of the front buffer
    double fraction_ = 0.0;      // between cursor_ and the next frame
    bool started_ = false;
    std::uint64_t samplesPlayed_ = 0;
    std::vector<float> matrix_;
    float volume_ = 1.0f;
    float ratio_ = 1.0f;
};

}  // namespace pcshell
