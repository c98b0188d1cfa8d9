#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "core/guarded/guarded.h"

namespace qv::core {

class AudioPort;
class AudioTrack;

// The one object for what the game plays as music and how loud it is: the
// intro music with its clock, the login music of the login screens, and the
// player's volume and mute settings applied to whichever track plays. Only
// one music plays at a time: every change of context stops everything first.
//
// Threads: every operation runs on the UI thread; posted work runs on the UI
// task queue through the audio port. The clock position and time are atomics
// so that readers on other threads (the intro view's clock) see whole values.
class GameAudio {
public:
    explicit GameAudio(AudioPort& audio);
    ~GameAudio();
    GameAudio(const GameAudio&) = delete;
    GameAudio& operator=(const GameAudio&) = delete;

    // Reads the settings and applies volumes, play and pause.
    void applySettings();
    // Starts "intro.ogg" looped and its 40 ms clock, unless the intro plays.
    void intro();
    // Starts "login-music.ogg" looped, unless the login or the selection
    // music plays already (the login track plays on through the character
    // screens) or the audio is closed.
    void loginMusic();
    // Stops and releases whatever music plays; the context becomes empty.
    void stop();
    // Re-applies the music volume with `extraGain` counted as about to play.
    void applyMusicLevel(float extraGain);
    // The foreground flag; when active, focus is asked again. Settings follow.
    void setActive(bool active);

    const std::string& context() const { return context_; }
    bool hasMusic() const { return musicTrack_ != nullptr; }
    bool hasIntro() const { return introTrack_ != nullptr; }
    // Milliseconds of the intro played, and the audio time they were read at.
    std::int64_t clockPosition() const { return clockPosition_.load(); }
    std::int64_t clockTime() const { return clockTime_.load(); }
    bool active() const { return active_; }
    bool focus() const { return focus_; }
    float lastMusicVolume() const { return lastMusicVolume_; }

private:
    void clock();
    void stopTracks();

    AliveFlag alive_ = std::make_shared<std::atomic<bool>>(true);
    AudioPort& audio_;
    std::unique_ptr<AudioTrack> musicTrack_;
    std::unique_ptr<AudioTrack> introTrack_;
    std::unique_ptr<AudioTrack> thirdTrack_;
    bool thirdWanted_ = false;
    bool active_ = true;
    bool focus_ = true;
    bool closed_ = false;
    std::string context_;
    std::atomic<std::int64_t> clockPosition_{0};
    std::atomic<std::int64_t> clockTime_{0};
    float baseGain_ = 1.0f;
    float musicGain_ = 0.0f;
    float lastMusicVolume_ = -1.0f;
    bool mute_ = false;
    std::int32_t clockTask_ = 0;
};

}  // namespace qv::core
