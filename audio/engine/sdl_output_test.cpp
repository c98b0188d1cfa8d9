#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/engine/audio_engine.h"
#include "audio/engine/pc_audio.h"
#include "testing/audio/sound_folder.h"
#include "platform/pc/tasks/task_queue.h"
#include "testing/support/temp_dir.h"
#include "testing/vorbis/vorbis_files.h"

namespace pcshell {
namespace {

// Waits, without a limit of its own, until SDL's disk driver has written at
// least `bytes` bytes.
void waitForOutput(const std::filesystem::path& file, std::uintmax_t bytes) {
    std::error_code error;
    while (!std::filesystem::exists(file, error) || std::filesystem::file_size(file, error) < bytes) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::vector<std::int16_t> readSamples(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// A generated file decodes to exactly its last granule like libvorbisfile,
// then plays as a pool effect and as a looping track through SDL's disk
// driver: a mono sound at the device rate with gains {1, 0} appears
// unchanged in the written left channel, the loop without a gap.
TEST(SdlOutputTest, DiskDriverWritesTheDecodedSamples) {
    qv::testing::TempDir out;
    const std::filesystem::path written = out / "written.raw";
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", written.c_str(), 1);
    SoundFolder folder;
    std::vector<std::int16_t> sound;
    {
        PcAudio audio(nullptr, folder.assets());
        ASSERT_TRUE(audio.engine()->ready()) << audio.engine()->status();
        ASSERT_EQ(audio.engine()->channels(), 2);
        const std::int32_t rate = audio.engine()->sampleRate();
        const qv::testing::VorbisSignal signal = monoSound(rate, rate * 3 / 10);
        const std::string file = qv::testing::makeVorbisFile(signal);
        sound = folder.addFile("e2e.ogg", file);
        ASSERT_EQ(static_cast<std::int64_t>(sound.size()), signal.frames);
        const qv::testing::ReferencePcm reference = qv::testing::decodeWithVorbisfile(file);
        ASSERT_EQ(reference.samples.size(), sound.size());
        for (std::size_t i = 0; i < sound.size(); ++i) ASSERT_LE(std::abs(sound[i] - reference.samples[i]), 1);
        const std::uintmax_t frameBytes = 2 * sizeof(std::int16_t);

        auto pool = audio.soundPool(2);
        const std::int32_t id = pool->load("live/audio/e2e.ogg");
        audio.finishLoads();
        uiThreadRegistry().runDue(256);
        ASSERT_GT(pool->play(id, 1.0f, 0.0f, 1, 0, 1.0f), 0);
        std::error_code error;
        const std::uintmax_t before = std::filesystem::exists(written) ? std::filesystem::file_size(written, error) : 0;
        waitForOutput(written, before + (sound.size() + static_cast<std::size_t>(rate) / 5) * frameBytes);

        auto track = audio.track("e2e.ogg", true);
        ASSERT_NE(track, nullptr);
        track->setVolume(1.0f, 0.0f);
        track->start();
        const std::uintmax_t now = std::filesystem::file_size(written, error);
        waitForOutput(written, now + 3 * sound.size() * frameBytes);
    }

    const std::vector<std::int16_t> samples = readSamples(written);
    std::vector<std::int16_t> left, right;
    for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
        left.push_back(samples[i]);
        right.push_back(samples[i + 1]);
    }
    EXPECT_EQ(right, std::vector<std::int16_t>(right.size(), 0));
    const std::int64_t effect = findRun(left, sound);
    ASSERT_GE(effect, 0) << "the effect";
    std::vector<std::int16_t> twice = sound;
    twice.insert(twice.end(), sound.begin(), sound.end());
    EXPECT_GE(findRun(left, twice, static_cast<std::size_t>(effect) + sound.size()), 0) << "the loop, without a gap";
}

}  // namespace
}  // namespace pcshell
