#include "audio/engine/pc_track.h"

#include <algorithm>
#include <exception>

#include "assets/source/asset_source.h"
#include "audio/engine/audio_engine.h"

namespace pcshell {
namespace {

constexpr const char* kAudioFolder = "live/audio/";

}  // namespace

bool TrackState::createVoice() {
    voice.reset();
    voice = engine->createVoice(channels, sampleRate);
    if (!voice) return false;
    applyChannelGains(*voice, channels, engine->channels(), gainLeft, gainRight);
    basePosition = stream.position();
    nextBuffer = 0;
    return true;
}

void TrackState::refill() {
    if (!voice || endOfData) return;
    std::uint32_t queued = voice->state().buffersQueued;
    while (queued < kBuffers && !endOfData) {
        std::vector<std::int16_t>& buffer = buffers[static_cast<std::size_t>(nextBuffer)];
        buffer.resize(static_cast<std::size_t>(channels * kBufferFrames));
        const std::int64_t frames = stream.readFrames(buffer.data(), kBufferFrames);
        if (frames > 0) {
            AudioBuffer queuedBuffer;
            queuedBuffer.samples = buffer.data();
            queuedBuffer.frames = static_cast<std::uint32_t>(frames);
            if (!voice->submit(queuedBuffer)) {
                endOfData = true;
                break;
            }
            nextBuffer = (nextBuffer + 1) % static_cast<std::int32_t>(kBuffers);
            ++queued;
        } else if (!loop || stream.position() <= 0) {
            endOfData = true;
        } else {
            // The partly filled buffer of this pass is already queued; the
            // next one starts at frame 0, so the loop has no gap.
            stream.seekFrames(0);
        }
    }
}

PcTrack::PcTrack(std::shared_ptr<TrackState> state) : state_(std::move(state)) {}

PcTrack::~PcTrack() {
    alive_->store(false);
    std::function<void()> relay;
    {
        std::lock_guard<std::mutex> hold(state_->lock);
        relay.swap(state_->completionRelay);
        state_->voice.reset();
    }
}

void PcTrack::setVolume(float left, float right) {
    std::lock_guard<std::mutex> hold(state_->lock);
    state_->gainLeft = left;
    state_->gainRight = right;
    if (state_->voice) applyChannelGains(*state_->voice, state_->channels, state_->engine->channels(), left, right);
}

bool PcTrack::isPlaying() {
    std::lock_guard<std::mutex> hold(state_->lock);
    return state_->playing && !state_->finished;
}

void PcTrack::start() {
    std::lock_guard<std::mutex> hold(state_->lock);
    TrackState& s = *state_;
    if (s.finished) {
        s.stream.seekFrames(0);
        s.finished = false;
        s.endOfData = false;
        s.createVoice();
    }
    if (!s.voice && !s.createVoice()) return;
    s.refill();
    s.voice->start();
    s.playing = true;
}

void PcTrack::pause() {
    std::lock_guard<std::mutex> hold(state_->lock);
    if (state_->voice) state_->voice->stop();
    state_->playing = false;
}

void PcTrack::seekTo(std::int32_t ms) {
    std::lock_guard<std::mutex> hold(state_->lock);
    TrackState& s = *state_;
    std::int64_t target = std::int64_t{s.sampleRate} * ms / 1000;
    if (s.lengthFrames > 0 && target > s.lengthFrames) target = s.lengthFrames;
    const bool wasPlaying = s.playing;
    s.voice.reset();
    s.stream.seekFrames(std::max<std::int64_t>(target, 0));
    s.finished = false;
    s.endOfData = false;
    if (s.createVoice()) {
        s.refill();
        if (wasPlaying) s.voice->start();
    }
}

std::int32_t PcTrack::positionMs() {
    std::lock_guard<std::mutex> hold(state_->lock);
    const TrackState& s = *state_;
    if (s.sampleRate <= 0) return 0;
    std::int64_t frames = s.stream.position();
    if (s.voice) {
        frames = s.basePosition + static_cast<std::int64_t>(s.voice->state().samplesPlayed);
        if (s.loop && s.lengthFrames > 0) frames %= s.lengthFrames;
    }
    return static_cast<std::int32_t>(frames * 1000 / s.sampleRate);
}

std::unique_ptr<qv::core::AudioTrack> PcAudio::track(const std::string& name, bool loop) {
    if (!engine_->ready()) return nullptr;
    const std::string path = kAudioFolder + name;
    std::string bytes;
    try {
        if (assets_ == nullptr) throw qv::core::AssetError("Asset bulunamadı: " + path);
        bytes = assets_->read(path);
    } catch (const std::exception&) {
        if (reportMissing(name)) log("Missing sound file: " + path);
        return nullptr;
    }

    auto state = std::make_shared<TrackState>(engine_);
    std::string error;
    if (!state->stream.open(std::make_shared<const std::string>(std::move(bytes)), &error)) {
        log("Sound could not be decoded: " + name + " (" + error + ")");
        return nullptr;
    }
    state->channels = state->stream.channels();
    state->sampleRate = state->stream.sampleRate();
    state->lengthFrames = state->stream.totalFrames();
    state->loop = loop;

    auto track = std::make_unique<PcTrack>(state);
    state->completionRelay = [owner = track.get(), port = alive_, alive = track->alive()] {
        if (port->load() && alive->load() && owner->onCompletion) owner->onCompletion();
    };
    engine_->addTrack(state);
    return track;
}

}  // namespace pcshell
