#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace pcshell {

class AudioMixer;

// Where the engine's mixer is heard. The program uses SDL's default output
// device (makeSdlAudioOutput); tests hand in an output they pull frames from
// themselves. Called on the engine thread only: open, then start, then close.
class AudioOutput {
public:
    struct Format {
        std::int32_t channels = 2;
        std::int32_t sampleRate = 48000;
    };

    virtual ~AudioOutput() = default;

    // Opens the device and reports its format; false with the system's own
    // error text.
    virtual bool open(Format& format, std::string& error) = 0;
    // From now on the device pulls its frames from `mixer`.
    virtual void start(std::shared_ptr<AudioMixer> mixer) = 0;
    // Stops pulling and closes; the mixer is not read any more afterwards.
    virtual void close() = 0;

protected:
    AudioOutput() = default;
    AudioOutput(const AudioOutput&) = default;
    AudioOutput& operator=(const AudioOutput&) = default;
};

// SDL's default output device, 16-bit stereo at the device's preferred rate
// (48000 Hz when it has none); SDL converts to the device's own layout.
std::unique_ptr<AudioOutput> makeSdlAudioOutput();

}  // namespace pcshell
