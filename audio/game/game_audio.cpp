#include "audio/game/game_audio.h"

#include <algorithm>
#include <cmath>

#include "audio/port/audio_port.h"

namespace qv::core {
namespace {

constexpr const char* kIntroTrack = "intro.ogg";
constexpr const char* kLoginTrack = "login-music.ogg";
constexpr std::int32_t kClockStepMs = 40;
// Changes of a volume smaller than this are not worth a call on the track.
constexpr float kVolumeEpsilon = 0.001f;

float clampedGain(float value) {
    if (!std::isfinite(value)) return 0.0f;
    return std::clamp(value, 0.0f, 1.0f);
}

void playOrPause(AudioTrack* track, bool play) {
    if (track == nullptr) return;
    if (play) {
        if (!track->isPlaying()) track->start();
    } else if (track->isPlaying()) {
        track->pause();
    }
}

}  // namespace

GameAudio::GameAudio(AudioPort& audio) : audio_(audio) {}

GameAudio::~GameAudio() {
    closed_ = true;
    alive_->store(false);
    if (clockTask_ != 0) audio_.cancel(clockTask_);
    audio_.cancelAll(this);
}

void GameAudio::applySettings() {
    const AudioPort::Settings settings = audio_.settings();
    mute_ = settings.mute;
    musicGain_ = clampedGain(static_cast<float>(settings.musicPercent) / 100.0f * baseGain_);
    applyMusicLevel(0.0f);
    const float effects = mute_ ? 0.0f : static_cast<float>(settings.effectsPercent) / 100.0f * baseGain_;
    if (introTrack_) introTrack_->setVolume(effects, effects);
    if (thirdTrack_) thirdTrack_->setVolume(effects, effects);
    const bool play = active_ && focus_;
    playOrPause(musicTrack_.get(), play);
    playOrPause(introTrack_.get(), play);
    if (thirdWanted_) playOrPause(thirdTrack_.get(), play);
}

void GameAudio::applyMusicLevel(float /*extraGain*/) {
    // Outside the world no sound but the music counts, so the limiter stays
    // at one and the music plays at its own gain.
    const bool audible = musicTrack_ && !closed_ && active_ && focus_ && !mute_;
    const float volume = audible ? musicGain_ : 0.0f;
    if (!musicTrack_) return;
    // Lowering always applies; raising only when it is more than a rounding step.
    if (volume < lastMusicVolume_ || volume > lastMusicVolume_ + kVolumeEpsilon) {
        musicTrack_->setVolume(volume, volume);
        lastMusicVolume_ = volume;
    }
}

void GameAudio::setActive(bool active) {
    active_ = active;
    if (active) focus_ = audio_.requestFocus();
    applySettings();
}

void GameAudio::stopTracks() {
    if (clockTask_ != 0) {
        audio_.cancel(clockTask_);
        clockTask_ = 0;
    }
    musicTrack_.reset();
    introTrack_.reset();
    thirdTrack_.reset();
}

void GameAudio::stop() {
    stopTracks();
    musicGain_ = 0.0f;
    lastMusicVolume_ = -1.0f;
    thirdWanted_ = false;
    context_.clear();
    clockPosition_.store(0);
    clockTime_.store(0);
    applyMusicLevel(0.0f);
}

void GameAudio::intro() {
    if (closed_ || context_ == "intro") return;
    stop();
    context_ = "intro";
    introTrack_ = audio_.track(kIntroTrack, true);
    clockPosition_.store(0);
    clockTime_.store(audio_.nowMs());
    focus_ = audio_.requestFocus();
    applySettings();
    clockTask_ = audio_.post(this, guarded(alive_, [this] { clock(); }), 0);
}

void GameAudio::clock() {
    clockTask_ = 0;
    if (closed_ || context_ != "intro") return;
    if (introTrack_) {
        clockPosition_.store(introTrack_->positionMs());
    } else if (active_ && focus_) {
        // Without sound the clock runs on, so the intro view keeps its pace.
        clockPosition_.fetch_add(kClockStepMs);
    }
    clockTime_.store(audio_.nowMs());
    clockTask_ = audio_.post(this, guarded(alive_, [this] { clock(); }), kClockStepMs);
}

void GameAudio::loginMusic() {
    if (closed_) return;
    // The login track plays on through the character screens, and the
    // selection music is never cut by a login step.
    if (context_ == "login" || context_ == "selection") return;
    stop();
    context_ = "login";
    musicTrack_ = audio_.track(kLoginTrack, true);
    focus_ = audio_.requestFocus();
    applySettings();
}

}  // namespace qv::core
