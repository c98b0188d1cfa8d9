#include "audio/mixer/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace pcshell {
namespace {

constexpr std::int32_t kMaxChannels = 8;
constexpr std::int32_t kMinRate = 1000;
constexpr std::int32_t kMaxRate = 200000;

bool validFormat(std::int32_t channels, std::int32_t sampleRate) {
    return channels >= 1 && channels <= kMaxChannels && sampleRate >= kMinRate && sampleRate <= kMaxRate;
}

std::int16_t toSample(float value) {
    const long rounded = std::lrint(value);
    return static_cast<std::int16_t>(std::clamp<long>(rounded, -32768, 32767));
}

}  // namespace

std::shared_ptr<AudioMixer> AudioMixer::create(std::int32_t channels, std::int32_t sampleRate) {
    if (!validFormat(channels, sampleRate)) return nullptr;
    return std::shared_ptr<AudioMixer>(new AudioMixer(channels, sampleRate));
}

std::unique_ptr<AudioVoice> AudioMixer::createVoice(std::int32_t channels, std::int32_t sampleRate,
                                                    float maxFrequencyRatio) {
    if (!validFormat(channels, sampleRate)) return nullptr;
    std::unique_ptr<AudioVoice> voice(
        new AudioVoice(shared_from_this(), channels, sampleRate, std::max(maxFrequencyRatio, kMinFrequencyRatio)));
    std::lock_guard<std::mutex> hold(mutex_);
    voices_.push_back(voice.get());
    return voice;
}

void AudioMixer::render(std::int16_t* out, std::int32_t frames) {
    if (frames <= 0) return;
    std::lock_guard<std::mutex> hold(mutex_);
    const std::size_t samples = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels_);
    mix_.assign(samples, 0.0f);
    for (AudioVoice* voice : voices_) {
        if (voice->started_ && !voice->queue_.empty()) mixVoice(*voice, frames);
    }
    for (std::size_t i = 0; i < samples; ++i) out[i] = toSample(mix_[i]);
}

void AudioMixer::mixVoice(AudioVoice& voice, std::int32_t frames) {
    const std::int32_t sources = voice.channels_;
    const std::int32_t outputs = channels_;
    float gains[kMaxChannels * kMaxChannels];
    for (std::int32_t i = 0; i < sources * outputs; ++i) gains[i] = voice.volume_ * voice.matrix_[static_cast<std::size_t>(i)];
    const double step = static_cast<double>(voice.sampleRate_) * voice.ratio_ / sampleRate_;

    float* mix = mix_.data();
    for (std::int32_t f = 0; f < frames && !voice.queue_.empty(); ++f) {
        const std::int16_t* frame = voice.queue_.front().buffer.samples +
                                    static_cast<std::size_t>(voice.cursor_) * static_cast<std::size_t>(sources);
        // Linear interpolation between source frames; at a whole frame
        // position (always, at a ratio of exactly one) the samples pass unchanged.
        const std::int16_t* next = voice.fraction_ != 0.0 ? voice.followingFrame() : nullptr;
        const auto fraction = static_cast<float>(voice.fraction_);
        float* target = mix + static_cast<std::size_t>(f) * static_cast<std::size_t>(outputs);
        for (std::int32_t s = 0; s < sources; ++s) {
            float value = frame[s];
            if (next != nullptr) value += (static_cast<float>(next[s]) - value) * fraction;
            for (std::int32_t o = 0; o < outputs; ++o) target[o] += gains[o * sources + s] * value;
        }
        voice.fraction_ += step;
        while (voice.fraction_ >= 1.0 && !voice.queue_.empty()) {
            voice.fraction_ -= 1.0;
            voice.advanceFrame();
        }
    }
}

AudioVoice::AudioVoice(std::shared_ptr<AudioMixer> mixer, std::int32_t channels, std::int32_t sampleRate,
                       float maxRatio)
    : mixer_(std::move(mixer)), channels_(channels), sampleRate_(sampleRate), maxRatio_(maxRatio) {
    const std::int32_t outputs = mixer_->channels_;
    matrix_.assign(static_cast<std::size_t>(channels * outputs), 0.0f);
    for (std::int32_t o = 0; o < outputs; ++o) {
        for (std::int32_t s = 0; s < channels; ++s) {
            float level = 0.0f;
            if (outputs == 1) {
                level = 1.0f / static_cast<float>(channels);
            } else if (channels == 1) {
                level = o < 2 ? 1.0f : 0.0f;
            } else {
                level = s == o ? 1.0f : 0.0f;
            }
            matrix_[static_cast<std::size_t>(o * channels + s)] = level;
        }
    }
}

AudioVoice::~AudioVoice() {
    std::lock_guard<std::mutex> hold(mixer_->mutex_);
    auto& voices = mixer_->voices_;
    voices.erase(std::remove(voices.begin(), voices.end(), this), voices.end());
}

bool AudioVoice::submit(AudioBuffer buffer) {
    if (buffer.samples == nullptr || buffer.frames == 0 || buffer.loopCount > AudioMixer::kLoopInfinite) return false;
    std::lock_guard<std::mutex> hold(mixer_->mutex_);
    if (queue_.size() >= AudioMixer::kMaxQueuedBuffers) return false;
    const std::uint32_t loops = buffer.loopCount;
    queue_.push_back(Queued{std::move(buffer), loops});
    return true;
}

void AudioVoice::start() {
    std::lock_guard<std::mutex> hold(mixer_->mutex_);
    started_ = true;
}

void AudioVoice::stop() {
    std::lock_guard<std::mutex> hold(mixer_->mutex_);
    started_ = false;
}

void AudioVoice::flush() {
    std::lock_guard<std::mutex> hold(mixer_->mutex_);
    if (started_ && !queue_.empty()) {
        queue_.erase(queue_.begin() + 1, queue_.end());
        return;
    }
    queue_.clear();
    cursor_ = 0;
    fraction_ = 0.0;
}

AudioVoice::State AudioVoice::state() const {
    std::lock_guard<std::mutex> hold(mixer_->mutex_);
    return State{static_cast<std::uint32_t>(queue_.size()), samplesPlayed_};
}

void AudioVoice::setOutputMatrix(std::int32_t sourceChannels, std::int32_t outputChannels, const float* levels) {
    if (sourceChannels != channels_ || outputChannels != mixer_->channels_ || levels == nullptr) return;
    std::lock_guard<std::mutex> hold(mixer_->mutex_);
    matrix_.assign(levels, levels + sourceChannels * outputChannels);
}

void AudioVoice::setVolume(float volume) {
    std::lock_guard<std::mutex> hold(mixer_->mutex_);
    volume_ = volume;
}

void AudioVoice::setFrequencyRatio(float ratio) {
    std::lock_guard<std::mutex> hold(mixer_->mutex_);
    ratio_ = std::isnan(ratio) ? 1.0f : std::clamp(ratio, AudioMixer::kMinFrequencyRatio, maxRatio_);
}

const std::int16_t* AudioVoice::followingFrame() const {
    const Queued& front = queue_.front();
    const auto width = static_cast<std::size_t>(channels_);
    if (cursor_ + 1 < front.buffer.frames) return front.buffer.samples + (cursor_ + 1) * width;
    if (front.loopsLeft > 0) return front.buffer.samples;
    if (queue_.size() > 1) return queue_[1].buffer.samples;
    return front.buffer.samples + cursor_ * width;
}

void AudioVoice::advanceFrame() {
    ++samplesPlayed_;
    Queued& front = queue_.front();
    if (++cursor_ < front.buffer.frames) return;
    cursor_ = 0;
    if (front.loopsLeft > 0) {
        if (front.loopsLeft != AudioMixer::kLoopInfinite) --front.loopsLeft;
        return;
    }
    const bool endOfStream = front.buffer.endOfStream;
    queue_.pop_front();
    if (endOfStream) samplesPlayed_ = 0;
    if (queue_.empty()) fraction_ = 0.0;
}

}  // namespace pcshell
