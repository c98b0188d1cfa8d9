#include <SDL.h>

#include <cstring>

#include "audio/engine/audio_output.h"
#include "audio/mixer/audio_mixer.h"

namespace pcshell {
namespace {

constexpr int kDefaultRate = 48000;
constexpr int kMinRate = 8000;
constexpr int kMaxRate = 192000;
constexpr Uint16 kCallbackFrames = 512;  // about 11 ms at 48 kHz

class SdlAudioOutput final : public AudioOutput {
public:
    ~SdlAudioOutput() override { close(); }

    bool open(Format& format, std::string& error) override {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        subsystem_ = true;
        int rate = kDefaultRate;
        SDL_AudioSpec preferred{};
        if (SDL_GetDefaultAudioInfo(nullptr, &preferred, 0) == 0 && preferred.freq >= kMinRate &&
            preferred.freq <= kMaxRate) {
            rate = preferred.freq;
        }
        SDL_AudioSpec desired{};
        desired.freq = rate;
        desired.format = AUDIO_S16SYS;
        desired.channels = 2;
        desired.samples = kCallbackFrames;
        desired.callback = &SdlAudioOutput::pull;
        desired.userdata = this;
        SDL_AudioSpec obtained{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &desired, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (device_ == 0) {
            error = SDL_GetError();
            close();
            return false;
        }
        channels_ = obtained.channels;
        format.channels = obtained.channels;
        format.sampleRate = obtained.freq;
        return true;
    }

    void start(std::shared_ptr<AudioMixer> mixer) override {
        mixer_ = std::move(mixer);  // read by the callback only after the unpause below
        if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
    }

    void close() override {
        if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for a running callback
        device_ = 0;
        if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
        mixer_.reset();
    }

private:
    static void SDLCALL pull(void* self, Uint8* stream, int bytes) {
        auto* output = static_cast<SdlAudioOutput*>(self);
        const int frames = bytes / static_cast<int>(sizeof(std::int16_t)) / output->channels_;
        if (!output->mixer_ || frames <= 0) {
            std::memset(stream, 0, static_cast<std::size_t>(bytes));
            return;
        }
        try {
            output->mixer_->render(reinterpret_cast<std::int16_t*>(stream), frames);
        } catch (...) {
            // Nothing may leave SDL's audio thread; a failed block is silence.
            std::memset(stream, 0, static_cast<std::size_t>(bytes));
        }
    }

    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ = false;
    int channels_ = 2;
    std::shared_ptr<AudioMixer> mixer_;
};

}  // namespace

std::unique_ptr<AudioOutput> makeSdlAudioOutput() {
    return std::make_unique<SdlAudioOutput>();
}

}  // namespace pcshell
