#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/engine/audio_output.h"
#include "audio/engine/pc_audio.h"

namespace qv::testing {

// An output that never runs on its own: the test pulls frames from the mixer.
// `failure` set makes `open` fail with that text.
class ManualAudioOutput final : public pcshell::AudioOutput {
public:
    struct Shared {
        std::mutex lock;
        std::shared_ptr<pcshell::AudioMixer> mixer;
    };

    ManualAudioOutput(Format format, std::string failure, std::shared_ptr<Shared> shared)
        : format_(format), failure_(std::move(failure)), shared_(std::move(shared)) {}

    bool open(Format& format, std::string& error) override;
    void start(std::shared_ptr<pcshell::AudioMixer> mixer) override;
    void close() override;

private:
    Format format_;
    std::string failure_;
    std::shared_ptr<Shared> shared_;
};

// A PcAudio whose time moves only when the test says so: `advance` pulls the
// output in 10 ms steps, each followed by one engine pass, and keeps what was
// played. The self-test's waits advance the same way and then let the
// loaders finish, so its run is exact.
class ManualAudio {
public:
    explicit ManualAudio(qv::ui::Preferences* preferences, qv::core::AssetSource* assets,
                         pcshell::AudioOutput::Format format = {}, std::string failure = {});
    ~ManualAudio();

    pcshell::PcAudio& audio() { return *audio_; }
    void advance(std::int32_t ms);
    // One engine pass without time passing.
    void pass();
    // Everything pulled so far, interleaved in the output's channels.
    const std::vector<std::int16_t>& played() const { return played_; }
    void clearPlayed() { played_.clear(); }
    // The samples of one output channel of what was played.
    std::vector<std::int16_t> playedChannel(int channel) const;

private:
    pcshell::AudioOutput::Format format_;
    std::shared_ptr<ManualAudioOutput::Shared> output_;
    std::unique_ptr<pcshell::PcAudio> audio_;
    std::vector<std::int16_t> played_;
    std::int64_t framesOwed_ = 0;  // hundredths of a frame not yet pulled
};

}  // namespace qv::testing
