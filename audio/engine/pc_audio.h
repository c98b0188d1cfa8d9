#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "audio/port/audio_port.h"

namespace qv::ui {
class Preferences;
}

namespace pcshell {

class AudioLoaders;
class AudioOutput;

// The PC's audio port: one mixer heard through SDL's default output, fed by
// an engine thread that every 10 ms tops up the buffers of every playing
// track, notices tracks that have played out and reclaims the voices of
// finished effects; sound pools decode on the port's loader threads.
//
// Threads: every operation may be called from any thread (the UI thread in
// practice); completions and load reports run on the UI thread through the
// UI task queue. Locks: the port's own lock is taken before the UI task
// queue's, never after; the engine's list lock is never held together with a
// track's or a pool's lock; a track's or pool's lock is taken before the
// mixer's. The port is destroyed on the UI thread.
class PcAudio final : public qv::core::AudioPort {
public:
    class Engine;

    // How the engine reaches its output and passes time. The program keeps
    // the defaults; tests pull frames and run the engine's passes themselves.
    struct Options {
        std::unique_ptr<AudioOutput> output;        // null: SDL's default device
        bool manualPasses = false;                  // the engine thread runs no passes
        std::function<void(std::int32_t ms)> wait;  // the self-test's waits; a sleep when empty
        std::int32_t loaderThreads = 2;
    };

    // Returns once the engine thread has set the output up, working or not.
    PcAudio(qv::ui::Preferences* preferences, qv::core::AssetSource* assets);
    PcAudio(qv::ui::Preferences* preferences, qv::core::AssetSource* assets, Options options);
    // Silences everything, ends the engine thread, finishes the queued loads
    // and withdraws every task still queued through `post`.
    ~PcAudio() override;
    PcAudio(const PcAudio&) = delete;
    PcAudio& operator=(const PcAudio&) = delete;

    std::unique_ptr<qv::core::AudioTrack> track(const std::string& name, bool loop) override;
    std::unique_ptr<qv::core::SoundPoolPort> soundPool(std::int32_t maxStreams) override;
    bool requestFocus() override { return true; }
    void abandonFocus() override {}
    Settings settings() override;
    bool channelSwitchesSupported() override { return true; }
    Channels channels() override;
    bool setChannels(Channels channels) override;
    void platformHook() override {}
    qv::core::AssetSource* assets() override { return assets_; }
    std::int64_t nowMs() override;
    std::int32_t post(const void* owner, std::function<void()> fn, std::int32_t delayMs) override;
    void cancel(std::int32_t id) override;
    void cancelAll(const void* owner) override;
    bool onUiThread() override;
    void log(const std::string& text) override;

    // Plays a track and an effect at volume 0 and reports in one line whether
    // audio works. UI thread only: it runs the UI task queue while it waits.
    std::string selfTest();

    const std::shared_ptr<Engine>& engine() const { return engine_; }
    // Returns once every load started so far has been decoded and stored.
    void finishLoads();

private:
    struct Shared;

    // True the first time a missing track name is seen by this port.
    bool reportMissing(const std::string& name);

    std::atomic<std::uint32_t> channelFlags_{3};
    qv::ui::Preferences* preferences_;
    qv::core::AssetSource* assets_;
    std::shared_ptr<Shared> shared_;
    std::shared_ptr<std::atomic<bool>> alive_;
    std::shared_ptr<Engine> engine_;
    std::shared_ptr<AudioLoaders> loaders_;
    std::function<void(std::int32_t)> wait_;
};

// The self-test's music check: positions in ms after playing 400 ms, pausing
// 200 ms, resuming 300 ms and seeking to 60 s and playing 250 ms.
bool selfTestMusicPasses(std::int32_t played, std::int32_t paused, std::int32_t resumed, std::int32_t sought);

}  // namespace pcshell
