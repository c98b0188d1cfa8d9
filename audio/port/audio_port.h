#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace qv::core {

class AssetSource;

// A streamed music track. `onCompletion` runs on the UI thread when the track
// has played out; the owner may replace it at any time (it is read when the
// completion runs).
class AudioTrack {
public:
    virtual ~AudioTrack();

    std::function<void()> onCompletion = [] {};

    virtual void setVolume(float left, float right) = 0;
    virtual bool isPlaying() = 0;
    virtual void start() = 0;
    virtual void pause() = 0;
    virtual void seekTo(std::int32_t ms) = 0;
    virtual std::int32_t positionMs() = 0;

protected:
    AudioTrack() = default;
    AudioTrack(const AudioTrack&) = default;
    AudioTrack& operator=(const AudioTrack&) = default;
};

// A pool of short sounds, each decoded once and played many times at once.
// `onLoadComplete` (sound id, status 0 ready / 1 failed) runs on the UI thread;
// a load reports to the listener that was set when it started.
class SoundPoolPort {
public:
    virtual ~SoundPoolPort();

    std::function<void(std::int32_t soundId, std::int32_t status)> onLoadComplete = [](std::int32_t, std::int32_t) {};

    virtual std::int32_t load(const std::string& path) = 0;
    // The stream id, 0 when nothing plays.
    virtual std::int32_t play(std::int32_t soundId, float left, float right, std::int32_t priority, std::int32_t loop,
                              float rate) = 0;
    virtual void stop(std::int32_t streamId) = 0;
    virtual void setVolume(std::int32_t streamId, float left, float right) = 0;
    virtual void release() = 0;

protected:
    SoundPoolPort() = default;
    SoundPoolPort(const SoundPoolPort&) = default;
    SoundPoolPort& operator=(const SoundPoolPort&) = default;
};

// Everything the portable core plays goes through this: tracks, sound pools,
// the player's sound settings, a millisecond clock, a log line and work
// posted to the UI thread per owner.
class AudioPort {
public:
    struct Settings {
        bool mute = false;
        std::int32_t musicPercent = 0;
        std::int32_t effectsPercent = 0;
        std::int32_t spare = 0;
    };
    struct Channels {
        bool music = true;
        bool effects = true;
    };

    virtual ~AudioPort();

    // Null when the track cannot be played.
    virtual std::unique_ptr<AudioTrack> track(const std::string& name, bool loop) = 0;
    virtual std::unique_ptr<SoundPoolPort> soundPool(std::int32_t maxStreams) = 0;
    virtual bool requestFocus() = 0;
    virtual void abandonFocus() = 0;
    virtual Settings settings() = 0;
    virtual bool channelSwitchesSupported() = 0;
    virtual Channels channels() = 0;
    virtual bool setChannels(Channels channels) = 0;
    virtual void platformHook() = 0;
    virtual AssetSource* assets() = 0;
    virtual std::int64_t nowMs() = 0;
    // Runs `fn` on the UI thread after `delayMs`; the id cancels it.
    virtual std::int32_t post(const void* owner, std::function<void()> fn, std::int32_t delayMs) = 0;
    virtual void cancel(std::int32_t id) = 0;
    virtual void cancelAll(const void* owner) = 0;
    virtual bool onUiThread() = 0;
    virtual void log(const std::string& text) = 0;

protected:
    AudioPort() = default;
    AudioPort(const AudioPort&) = default;
    AudioPort& operator=(const AudioPort&) = default;
};

}  // namespace qv::core
