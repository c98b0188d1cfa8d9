#include "audio/engine/pc_sound_pool.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "assets/source/asset_source.h"
#include "audio/engine/audio_engine.h"
#include "audio/engine/audio_loaders.h"
#include "audio/vorbis/vorbis_stream.h"
#include "core/diag/log.h"
#include "platform/pc/tasks/task_queue.h"

namespace pcshell {
namespace {

constexpr std::int64_t kDecodeStepFrames = 8192;
constexpr std::int64_t kMaxReservedFrames = 0xFFFFFFF;
// Vorbis spends well over a bit per frame: a length far beyond this many
// frames per file byte is a damaged granule, not a sound, and is not
// reserved up front.
constexpr std::int64_t kPlausibleFramesPerByte = 64;
constexpr float kMinRate = 0.5f;
constexpr float kMaxRate = 2.0f;
constexpr std::uint32_t kMaxFiniteLoops = 254;

void reportLoad(const std::shared_ptr<std::atomic<bool>>& alive,
                const std::function<void(std::int32_t, std::int32_t)>& listener, std::int32_t id, bool ok) {
    if (!alive->load()) return;
    uiThreadRegistry().post(
        [alive, listener, id, ok] {
            if (alive->load() && listener) listener(id, ok ? 0 : 1);
        },
        0);
}

void decodeJob(const std::shared_ptr<PoolState>& state, const std::shared_ptr<std::atomic<bool>>& alive,
               const std::shared_ptr<const std::string>& bytes, std::int32_t id,
               const std::function<void(std::int32_t, std::int32_t)>& listener, const std::string& path) {
    auto samples = std::make_shared<std::vector<std::int16_t>>();
    std::int32_t channels = 0;
    std::int32_t sampleRate = 0;
    std::string error;
    const bool ok = decodeToPcm(bytes, channels, sampleRate, *samples, error) && !samples->empty();
    if (!ok) pc::debugLog("SoundPool çözülemedi: " + path + " (" + error + ")");
    {
        std::lock_guard<std::mutex> hold(state->lock);
        if (ok && !state->closing) state->sounds[id] = PoolState::Sound{channels, sampleRate, samples};
    }
    reportLoad(alive, listener, id, ok);
}

}  // namespace

bool decodeToPcm(const std::shared_ptr<const std::string>& bytes, std::int32_t& channels, std::int32_t& sampleRate,
                 std::vector<std::int16_t>& samples, std::string& error) {
    VorbisStream stream;
    if (!stream.open(bytes, &error)) return false;
    channels = stream.channels();
    sampleRate = stream.sampleRate();
    samples.clear();
    const std::int64_t total = stream.totalFrames();
    if (total >= 1 && total <= kMaxReservedFrames &&
        total <= static_cast<std::int64_t>(bytes->size()) * kPlausibleFramesPerByte) {
        samples.reserve(static_cast<std::size_t>(total * channels));
    }
    std::vector<std::int16_t> scratch(static_cast<std::size_t>(kDecodeStepFrames * channels));
    for (;;) {
        const std::int64_t got = stream.readFrames(scratch.data(), kDecodeStepFrames);
        if (got <= 0) break;
        samples.insert(samples.end(), scratch.begin(), scratch.begin() + got * channels);
    }
    return true;
}

void PoolState::reapFinished() {
    for (auto it = streams.begin(); it != streams.end();) {
        Stream& play = it->second;
        if (play.voice && (play.loopForever || play.voice->state().buffersQueued > 0)) {
            ++it;
            continue;
        }
        stopStream(play);
        it = streams.erase(it);
    }
}

void PoolState::stopStream(Stream& play) {
    if (!play.voice) return;
    play.voice->stop();
    play.voice->flush();
    auto& idle = freeVoices[{play.voice->channels(), play.voice->sampleRate()}];
    if (idle.size() < kFreeVoicesPerFormat) {
        idle.push_back(std::move(play.voice));
    } else {
        play.voice.reset();
    }
}

void PoolState::destroyVoices() {
    streams.clear();
    freeVoices.clear();
}

PcSoundPool::PcSoundPool(std::shared_ptr<PoolState> state, qv::core::AssetSource* assets,
                         std::shared_ptr<AudioLoaders> loaders)
    : state_(std::move(state)), assets_(assets), loaders_(std::move(loaders)) {}

PcSoundPool::~PcSoundPool() {
    release();
}

std::int32_t PcSoundPool::load(const std::string& path) {
    if (assets_ == nullptr) throw qv::core::AssetError("Asset bulunamadı: " + path);
    auto bytes = std::make_shared<const std::string>(assets_->read(path));
    std::int32_t id = 0;
    {
        std::lock_guard<std::mutex> hold(state_->lock);
        id = state_->nextSoundId++;
    }
    auto listener = onLoadComplete;
    auto job = [state = state_, alive = alive_, bytes, id, listener, path] {
        decodeJob(state, alive, bytes, id, listener, path);
    };
    // After the port is gone nothing decodes any more: the load fails.
    if (!loaders_->post(std::move(job))) reportLoad(alive_, listener, id, false);
    return id;
}

std::int32_t PcSoundPool::play(std::int32_t soundId, float left, float right, std::int32_t priority,
                               std::int32_t loop, float rate) {
    std::lock_guard<std::mutex> hold(state_->lock);
    PoolState& s = *state_;
    const auto sound = s.sounds.find(soundId);
    if (sound == s.sounds.end() || s.closing || !s.engine->ready() || s.engine->stopping()) return 0;
    s.reapFinished();

    if (static_cast<std::int32_t>(s.streams.size()) >= s.maxStreams) {
        // The lowest priority gives way; among equals the oldest play.
        auto victim = std::min_element(s.streams.begin(), s.streams.end(), [](const auto& a, const auto& b) {
            return std::pair(a.second.priority, a.second.sequence) < std::pair(b.second.priority, b.second.sequence);
        });
        if (priority < victim->second.priority) return 0;
        s.stopStream(victim->second);
        s.streams.erase(victim);
    }

    const PoolState::Sound& pcm = sound->second;
    const std::size_t frames = pcm.samples->size() / static_cast<std::size_t>(pcm.channels);
    if (frames > std::numeric_limits<std::uint32_t>::max()) return 0;
    std::unique_ptr<AudioVoice> voice;
    auto& idle = s.freeVoices[{pcm.channels, pcm.sampleRate}];
    if (!idle.empty()) {
        voice = std::move(idle.back());
        idle.pop_back();
    } else {
        voice = s.engine->createVoice(pcm.channels, pcm.sampleRate);
        if (!voice) return 0;
    }

    AudioBuffer buffer;
    buffer.samples = pcm.samples->data();
    buffer.frames = static_cast<std::uint32_t>(frames);
    buffer.endOfStream = true;
    buffer.loopCount = loop == 0  ? 0
                       : loop < 0 ? AudioMixer::kLoopInfinite
                                  : std::min(static_cast<std::uint32_t>(loop), kMaxFiniteLoops);
    buffer.keepAlive = pcm.samples;
    applyChannelGains(*voice, pcm.channels, s.engine->channels(), left, right);
    voice->setFrequencyRatio(std::isnan(rate) ? 1.0f : std::clamp(rate, kMinRate, kMaxRate));
    if (!voice->submit(std::move(buffer))) return 0;  // the voice is destroyed, not kept
    voice->start();

    const std::int32_t id = s.nextStreamId++;
    s.streams[id] = PoolState::Stream{id, soundId, priority, s.playSequence++, std::move(voice), pcm.channels, loop < 0};
    return id;
}

void PcSoundPool::stop(std::int32_t streamId) {
    std::lock_guard<std::mutex> hold(state_->lock);
    const auto play = state_->streams.find(streamId);
    if (play == state_->streams.end()) return;
    state_->stopStream(play->second);
    state_->streams.erase(play);
}

void PcSoundPool::setVolume(std::int32_t streamId, float left, float right) {
    std::lock_guard<std::mutex> hold(state_->lock);
    const auto play = state_->streams.find(streamId);
    if (play == state_->streams.end() || !play->second.voice) return;
    applyChannelGains(*play->second.voice, play->second.channels, state_->engine->channels(), left, right);
}

void PcSoundPool::release() {
    alive_->store(false);
    std::lock_guard<std::mutex> hold(state_->lock);
    state_->closing = true;
    state_->destroyVoices();
    state_->sounds.clear();
}

std::unique_ptr<qv::core::SoundPoolPort> PcAudio::soundPool(std::int32_t maxStreams) {
    auto state = std::make_shared<PoolState>(engine_, std::max(1, maxStreams));
    engine_->addPool(state);
    return std::make_unique<PcSoundPool>(std::move(state), assets_, loaders_);
}

}  // namespace pcshell
