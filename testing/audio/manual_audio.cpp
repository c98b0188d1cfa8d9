#include "testing/audio/manual_audio.h"

#include "audio/engine/audio_engine.h"
#include "audio/mixer/audio_mixer.h"

namespace qv::testing {

bool ManualAudioOutput::open(Format& format, std::string& error) {
    if (!failure_.empty()) {
        error = failure_;
        return false;
    }
    format = format_;
    return true;
}

void ManualAudioOutput::start(std::shared_ptr<pcshell::AudioMixer> mixer) {
    std::lock_guard<std::mutex> hold(shared_->lock);
    shared_->mixer = std::move(mixer);
}

void ManualAudioOutput::close() {
    std::lock_guard<std::mutex> hold(shared_->lock);
    shared_->mixer.reset();
}

ManualAudio::ManualAudio(qv::ui::Preferences* preferences, qv::core::AssetSource* assets,
                         pcshell::AudioOutput::Format format, std::string failure)
    : format_(format), output_(std::make_shared<ManualAudioOutput::Shared>()) {
    pcshell::PcAudio::Options options;
    options.output = std::make_unique<ManualAudioOutput>(format, std::move(failure), output_);
    options.manualPasses = true;
    options.wait = [this](std::int32_t ms) {
        advance(ms);
        audio_->finishLoads();
    };
    audio_ = std::make_unique<pcshell::PcAudio>(preferences, assets, std::move(options));
}

ManualAudio::~ManualAudio() = default;

void ManualAudio::advance(std::int32_t ms) {
    constexpr std::int32_t kStepMs = 10;
    for (std::int32_t done = 0; done < ms; done += kStepMs) {
        const std::int32_t step = std::min(kStepMs, ms - done);
        framesOwed_ += static_cast<std::int64_t>(format_.sampleRate) * step * 100 / 1000;
        const std::int64_t frames = framesOwed_ / 100;
        framesOwed_ %= 100;
        std::vector<std::int16_t> out(static_cast<std::size_t>(frames * format_.channels), 0);
        {
            std::lock_guard<std::mutex> hold(output_->lock);
            if (output_->mixer) output_->mixer->render(out.data(), static_cast<std::int32_t>(frames));
        }
        played_.insert(played_.end(), out.begin(), out.end());
        pass();
    }
}

void ManualAudio::pass() {
    if (audio_->engine()->ready()) audio_->engine()->tick();
}

std::vector<std::int16_t> ManualAudio::playedChannel(int channel) const {
    std::vector<std::int16_t> one;
    for (std::size_t i = static_cast<std::size_t>(channel); i < played_.size(); i += static_cast<std::size_t>(format_.channels)) {
        one.push_back(played_[i]);
    }
    return one;
}

}  // namespace qv::testing
