#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/engine/pc_audio.h"

namespace pcshell {

class AudioMixer;
class AudioOutput;
class AudioVoice;
struct PoolState;
struct TrackState;

// The engine thread and its output. Shared by the port, every track state
// and every pool state; its own thread works on it through a plain pointer,
// which is safe because `shutdown` joins the thread before the port lets its
// reference go.
//
// Locks: `lock` guards only the two weak lists and is never held while a
// track or pool lock is taken.
class PcAudio::Engine {
public:
    // Starts the thread and returns once it has set the output up.
    Engine(std::unique_ptr<AudioOutput> output, bool manualPasses);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // One pass: top up the playing tracks, finish the drained ones (their
    // completions go to the UI task queue) and reap finished effects.
    void tick();

    // Destroys every voice of every track and pool, then ends the thread
    // (joined, or detached when called on it). Does nothing a second time.
    void shutdown();

    // Set once by the engine thread before the constructor returns.
    bool ready() const { return ready_; }
    const std::string& status() const { return status_; }
    std::int32_t channels() const { return channels_; }
    std::int32_t sampleRate() const { return sampleRate_; }
    bool stopping() const { return stop_.load(); }

    // A source voice of the engine's output; null when audio is off or the
    // engine is stopping.
    std::unique_ptr<AudioVoice> createVoice(std::int32_t channels, std::int32_t sampleRate);

    void addTrack(const std::shared_ptr<TrackState>& state);
    void addPool(const std::shared_ptr<PoolState>& state);

private:
    void run();
    void setUp();
    template <typename State>
    static std::vector<std::shared_ptr<State>> liveStates(std::vector<std::weak_ptr<State>>& list, bool prune);

    std::unique_ptr<AudioOutput> output_;
    const bool manualPasses_;
    std::shared_ptr<AudioMixer> mixer_;
    std::int32_t channels_ = 2;
    std::int32_t sampleRate_ = 48000;
    bool ready_ = false;
    std::string status_;

    std::mutex lock_;
    std::vector<std::weak_ptr<TrackState>> tracks_;
    std::vector<std::weak_ptr<PoolState>> pools_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::condition_variable startedSignal_;
    std::condition_variable stopSignal_;
    bool started_ = false;
    std::mutex shutdownLock_;
};

// Sets a voice's gains from a left/right pair (each clamped to 0..1): a level
// matrix onto a stereo output (mono: left and right; stereo: left to left,
// right to right) at volume 1, otherwise the mean of the two as the volume.
void applyChannelGains(AudioVoice& voice, std::int32_t sourceChannels, std::int32_t outputChannels, float left,
                       float right);

}  // namespace pcshell
