#include "audio/engine/audio_engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>

#include "audio/engine/audio_output.h"
#include "audio/engine/pc_sound_pool.h"
#include "audio/engine/pc_track.h"
#include "audio/mixer/audio_mixer.h"
#include "core/diag/log.h"
#include "platform/pc/tasks/task_queue.h"

namespace pcshell {
namespace {

// SDL reports no HRESULT of its own: a failed output set-up shows E_FAIL in
// the status line, and SDL's text goes into the line logged before it.
constexpr unsigned long kOutputFailedCode = 0x80004005UL;
constexpr auto kPassInterval = std::chrono::milliseconds(10);
constexpr float kMaxFrequencyRatio = 2.0f;

std::string failedStatus() {
    char line[96];
    std::snprintf(line, sizeof line, "XAudio2 kurulamadı (HRESULT 0x%08lx): ses kapalı", kOutputFailedCode);
    return line;
}

}  // namespace

PcAudio::Engine::Engine(std::unique_ptr<AudioOutput> output, bool manualPasses)
    : output_(output ? std::move(output) : makeSdlAudioOutput()), manualPasses_(manualPasses) {
    thread_ = std::thread([this] { run(); });
    std::unique_lock<std::mutex> hold(lock_);
    startedSignal_.wait(hold, [this] { return started_; });
}

PcAudio::Engine::~Engine() {
    shutdown();
}

void PcAudio::Engine::setUp() {
    AudioOutput::Format format;
    std::string error;
    bool opened = output_->open(format, error);
    if (opened) {
        mixer_ = AudioMixer::create(format.channels, format.sampleRate);
        if (!mixer_) {
            output_->close();
            opened = false;
            error = "çıkış biçimi desteklenmiyor: " + std::to_string(format.channels) + " kanal, " +
                    std::to_string(format.sampleRate) + " Hz";
        }
    }
    if (!opened) {
        pc::debugLog("OpenQV: SDL ses çıkışı açılamadı: " + error);
        status_ = failedStatus();
        return;
    }
    channels_ = format.channels;
    sampleRate_ = format.sampleRate;
    ready_ = true;
    status_ = "XAudio2 hazır: " + std::to_string(channels_) + " kanal, " + std::to_string(sampleRate_) + " Hz";
    output_->start(mixer_);
}

void PcAudio::Engine::run() {
    try {
        setUp();
    } catch (const std::exception& error) {
        pc::debugLog(std::string("OpenQV: SDL ses çıkışı açılamadı: ") + error.what());
        ready_ = false;
        status_ = failedStatus();
    }
    pc::debugLog(status_);
    {
        std::lock_guard<std::mutex> hold(lock_);
        started_ = true;
    }
    startedSignal_.notify_all();

    while (!stop_) {
        if (ready_ && !manualPasses_) {
            try {
                tick();
            } catch (const std::exception& error) {
                pc::debugLog(std::string("OpenQV: ses motoru adımı hata verdi: ") + error.what());
            }
        }
        std::unique_lock<std::mutex> hold(lock_);
        stopSignal_.wait_for(hold, kPassInterval, [this] { return stop_.load(); });
    }

    {
        std::lock_guard<std::mutex> hold(lock_);
        tracks_.clear();
        pools_.clear();
    }
    output_->close();
}

template <typename State>
std::vector<std::shared_ptr<State>> PcAudio::Engine::liveStates(std::vector<std::weak_ptr<State>>& list, bool prune) {
    std::vector<std::shared_ptr<State>> live;
    for (auto it = list.begin(); it != list.end();) {
        if (auto state = it->lock()) {
            live.push_back(std::move(state));
            ++it;
        } else if (prune) {
            it = list.erase(it);
        } else {
            ++it;
        }
    }
    return live;
}

void PcAudio::Engine::tick() {
    std::vector<std::shared_ptr<TrackState>> tracks;
    std::vector<std::shared_ptr<PoolState>> pools;
    {
        std::lock_guard<std::mutex> hold(lock_);
        tracks = liveStates(tracks_, true);
        pools = liveStates(pools_, true);
    }
    for (const auto& track : tracks) {
        std::function<void()> completion;
        {
            std::lock_guard<std::mutex> hold(track->lock);
            if (track->voice && track->playing) {
                track->refill();
                if (track->endOfData && !track->finished && track->voice->state().buffersQueued == 0) {
                    track->finished = true;
                    track->playing = false;
                    completion = track->completionRelay;
                }
            }
        }
        if (completion) uiThreadRegistry().post(std::move(completion), 0);
    }
    for (const auto& pool : pools) {
        std::lock_guard<std::mutex> hold(pool->lock);
        if (!pool->closing) pool->reapFinished();
    }
    // The local references go here: a state whose track or pool was
    // destroyed meanwhile ends on this thread.
}

void PcAudio::Engine::shutdown() {
    std::lock_guard<std::mutex> once(shutdownLock_);
    if (!thread_.joinable()) return;
    // No voice is created from here on, so none outlives the loop below.
    stop_ = true;
    std::vector<std::shared_ptr<TrackState>> tracks;
    std::vector<std::shared_ptr<PoolState>> pools;
    {
        std::lock_guard<std::mutex> hold(lock_);
        tracks = liveStates(tracks_, false);
        pools = liveStates(pools_, false);
    }
    for (const auto& track : tracks) {
        std::lock_guard<std::mutex> hold(track->lock);
        track->voice.reset();
        track->playing = false;
    }
    for (const auto& pool : pools) {
        std::lock_guard<std::mutex> hold(pool->lock);
        pool->closing = true;
        pool->destroyVoices();
    }
    {
        std::lock_guard<std::mutex> hold(lock_);
    }
    stopSignal_.notify_all();
    if (thread_.get_id() == std::this_thread::get_id()) {
        thread_.detach();
    } else {
        thread_.join();
    }
}

std::unique_ptr<AudioVoice> PcAudio::Engine::createVoice(std::int32_t channels, std::int32_t sampleRate) {
    if (!ready_ || stop_) return nullptr;
    return mixer_->createVoice(channels, sampleRate, kMaxFrequencyRatio);
}

void PcAudio::Engine::addTrack(const std::shared_ptr<TrackState>& state) {
    std::lock_guard<std::mutex> hold(lock_);
    tracks_.push_back(state);
}

void PcAudio::Engine::addPool(const std::shared_ptr<PoolState>& state) {
    std::lock_guard<std::mutex> hold(lock_);
    pools_.push_back(state);
}

void applyChannelGains(AudioVoice& voice, std::int32_t sourceChannels, std::int32_t outputChannels, float left,
                       float right) {
    left = std::isnan(left) ? 0.0f : std::clamp(left, 0.0f, 1.0f);
    right = std::isnan(right) ? 0.0f : std::clamp(right, 0.0f, 1.0f);
    if (outputChannels == 2 && (sourceChannels == 1 || sourceChannels == 2)) {
        // One row of source levels per output channel.
        const float mono[] = {left, right};
        const float stereo[] = {left, 0.0f, 0.0f, right};
        voice.setOutputMatrix(sourceChannels, 2, sourceChannels == 1 ? mono : stereo);
        voice.setVolume(1.0f);
        return;
    }
    voice.setVolume((left + right) * 0.5f);
}

}  // namespace pcshell
