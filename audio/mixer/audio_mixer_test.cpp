#include "audio/mixer/audio_mixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <numeric>
#include <thread>
#include <vector>

namespace pcshell {
namespace {

std::vector<std::int16_t> render(AudioMixer& mixer, std::int32_t frames) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames * mixer.channels()), 12345);
    mixer.render(out.data(), frames);
    return out;
}

std::vector<std::int16_t> channel(const std::vector<std::int16_t>& frames, int index, int channels = 2) {
    std::vector<std::int16_t> one;
    for (std::size_t i = static_cast<std::size_t>(index); i < frames.size(); i += static_cast<std::size_t>(channels)) {
        one.push_back(frames[i]);
    }
    return one;
}

std::vector<std::int16_t> ramp(std::size_t count, std::int16_t first = 1) {
    std::vector<std::int16_t> samples(count);
    std::iota(samples.begin(), samples.end(), first);
    return samples;
}

AudioBuffer bufferOf(const std::shared_ptr<std::vector<std::int16_t>>& samples, std::uint32_t channels = 1,
                     std::uint32_t loopCount = 0, bool endOfStream = false) {
    AudioBuffer buffer;
    buffer.samples = samples->data();
    buffer.frames = static_cast<std::uint32_t>(samples->size() / channels);
    buffer.loopCount = loopCount;
    buffer.endOfStream = endOfStream;
    buffer.keepAlive = samples;
    return buffer;
}

std::vector<std::int16_t> repeat(const std::vector<std::int16_t>& part, int times) {
    std::vector<std::int16_t> all;
    for (int i = 0; i < times; ++i) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(AudioMixerTest, MonoAtTheOutputRateWithGainsOneAndZeroPassesUnchanged) {
    auto mixer = AudioMixer::create(2, 48000);
    auto voice = mixer->createVoice(1, 48000, 2.0f);
    auto samples = std::make_shared<std::vector<std::int16_t>>(std::vector<std::int16_t>{-32768, -1, 0, 1, 32767, 1234});
    const float levels[] = {1.0f, 0.0f};
    voice->setOutputMatrix(1, 2, levels);
    ASSERT_TRUE(voice->submit(bufferOf(samples)));
    EXPECT_EQ(render(*mixer, 4), std::vector<std::int16_t>(8, 0)) << "not started: silence";
    voice->start();
    const auto out = render(*mixer, 8);
    EXPECT_EQ(channel(out, 0), (std::vector<std::int16_t>{-32768, -1, 0, 1, 32767, 1234, 0, 0}));
    EXPECT_EQ(channel(out, 1), std::vector<std::int16_t>(8, 0));
}

TEST(AudioMixerTest, QueueCountAndPlayedSamplesGoOnAcrossStopAndStart) {
    auto mixer = AudioMixer::create(2, 8000);
    auto voice = mixer->createVoice(1, 8000, 2.0f);
    auto samples = std::make_shared<std::vector<std::int16_t>>(ramp(300));
    for (std::size_t part = 0; part < 3; ++part) {
        AudioBuffer buffer = bufferOf(samples);
        buffer.samples = samples->data() + part * 100;
        buffer.frames = 100;
        ASSERT_TRUE(voice->submit(buffer));
    }
    voice->start();
    EXPECT_EQ(channel(render(*mixer, 150), 0), ramp(150));
    EXPECT_EQ(voice->state().buffersQueued, 2u);
    EXPECT_EQ(voice->state().samplesPlayed, 150u);

    voice->stop();
    EXPECT_EQ(channel(render(*mixer, 50), 0), std::vector<std::int16_t>(50, 0));
    EXPECT_EQ(voice->state().buffersQueued, 2u) << "stop keeps the queue";
    voice->start();
    auto rest = ramp(150, 151);
    rest.resize(200, 0);
    EXPECT_EQ(channel(render(*mixer, 200), 0), rest) << "on from where it stopped, then silence";
    EXPECT_EQ(voice->state().buffersQueued, 0u);
    EXPECT_EQ(voice->state().samplesPlayed, 300u);
}

TEST(AudioMixerTest, LoopCountsAndTheEndOfStream) {
    auto mixer = AudioMixer::create(1, 8000);
    auto samples = std::make_shared<std::vector<std::int16_t>>(ramp(10));

    auto fourTimes = mixer->createVoice(1, 8000, 2.0f);
    fourTimes->submit(bufferOf(samples, 1, 3, true));
    fourTimes->start();
    auto expected = repeat(ramp(10), 4);
    expected.resize(45, 0);
    EXPECT_EQ(render(*mixer, 45), expected);
    EXPECT_EQ(fourTimes->state().buffersQueued, 0u);
    EXPECT_EQ(fourTimes->state().samplesPlayed, 0u) << "counting starts again after the end of stream";
    fourTimes.reset();

    auto forever = mixer->createVoice(1, 8000, 2.0f);
    forever->submit(bufferOf(samples, 1, AudioMixer::kLoopInfinite));
    forever->start();
    EXPECT_EQ(render(*mixer, 1000), repeat(ramp(10), 100));
    EXPECT_EQ(forever->state().buffersQueued, 1u);
    EXPECT_EQ(forever->state().samplesPlayed, 1000u);
}

TEST(AudioMixerTest, FlushKeepsOnlyTheBufferAStartedVoiceIsPlaying) {
    auto mixer = AudioMixer::create(1, 8000);
    auto voice = mixer->createVoice(1, 8000, 2.0f);
    auto first = std::make_shared<std::vector<std::int16_t>>(ramp(10));
    auto second = std::make_shared<std::vector<std::int16_t>>(ramp(10, 100));
    voice->submit(bufferOf(first));
    voice->submit(bufferOf(second));
    voice->start();
    render(*mixer, 4);
    voice->flush();
    EXPECT_EQ(voice->state().buffersQueued, 1u);
    auto expected = ramp(6, 5);
    expected.resize(10, 0);
    EXPECT_EQ(render(*mixer, 10), expected);

    voice->submit(bufferOf(first));
    voice->stop();
    voice->flush();
    EXPECT_EQ(voice->state().buffersQueued, 0u);
    voice->start();
    EXPECT_EQ(render(*mixer, 3), std::vector<std::int16_t>(3, 0));
}

TEST(AudioMixerTest, FrequencyRatioAndRateConversion) {
    struct Row {
        std::int32_t sourceRate;
        float ratio;
        std::vector<std::int16_t> expected;
    };
    // Source 0, 100, 200, ... at 8000 Hz into an 8000 Hz output.
    const Row rows[] = {
        {8000, 2.0f, {0, 200, 400, 600, 800, 1000}},
        {8000, 4.0f, {0, 200, 400, 600, 800, 1000}},  // clamped to the voice's maximum of 2
        {8000, 0.5f, {0, 50, 100, 150, 200, 250}},
        {4000, 1.0f, {0, 50, 100, 150, 200, 250}},     // a 4 kHz source into 8 kHz
        {16000, 1.0f, {0, 200, 400, 600, 800, 1000}},
        {4000, 0.25f, {0, 12, 25, 38, 50, 62}},        // 1/8 frame per output frame; halves round to even
    };
    for (const Row& row : rows) {
        auto mixer = AudioMixer::create(1, 8000);
        auto voice = mixer->createVoice(1, row.sourceRate, 2.0f);
        std::vector<std::int16_t> source(64);
        for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::int16_t>(100 * i);
        auto samples = std::make_shared<std::vector<std::int16_t>>(source);
        voice->submit(bufferOf(samples));
        voice->setFrequencyRatio(row.ratio);
        voice->start();
        EXPECT_EQ(render(*mixer, 6), row.expected) << row.sourceRate << " Hz at " << row.ratio;
    }
}

TEST(AudioMixerTest, LevelMatrixVolumeAndClipping) {
    auto mixer = AudioMixer::create(2, 8000);
    auto stereo = mixer->createVoice(2, 8000, 2.0f);
    auto frames = std::make_shared<std::vector<std::int16_t>>(std::vector<std::int16_t>{1000, -2000, 3000, 4000});
    stereo->submit(bufferOf(frames, 2));
    const float levels[] = {0.5f, 0.0f, 0.0f, 0.25f};  // left to left, right to right
    stereo->setOutputMatrix(2, 2, levels);
    stereo->setOutputMatrix(1, 2, levels);  // wrong channel count: ignored
    stereo->setVolume(2.0f);
    stereo->start();
    EXPECT_EQ(render(*mixer, 2), (std::vector<std::int16_t>{1000, -1000, 3000, 2000}));

    auto loud = std::make_shared<std::vector<std::int16_t>>(std::vector<std::int16_t>{30000, -30000});
    auto a = mixer->createVoice(1, 8000, 2.0f);
    auto b = mixer->createVoice(1, 8000, 2.0f);
    for (auto* voice : {a.get(), b.get()}) {
        voice->submit(bufferOf(loud));
        voice->start();
    }
    EXPECT_EQ(render(*mixer, 2), (std::vector<std::int16_t>{32767, 32767, -32768, -32768}));
}

TEST(AudioMixerTest, RefusedSubmissionsAndFormats) {
    auto mixer = AudioMixer::create(2, 48000);
    EXPECT_EQ(AudioMixer::create(0, 48000), nullptr);
    EXPECT_EQ(mixer->createVoice(9, 48000, 2.0f), nullptr);
    EXPECT_EQ(mixer->createVoice(1, 999, 2.0f), nullptr);
    auto voice = mixer->createVoice(1, 48000, 2.0f);
    auto samples = std::make_shared<std::vector<std::int16_t>>(ramp(4));
    AudioBuffer empty = bufferOf(samples);
    empty.frames = 0;
    EXPECT_FALSE(voice->submit(empty));
    EXPECT_FALSE(voice->submit(bufferOf(samples, 1, 256)));
    for (std::size_t i = 0; i < AudioMixer::kMaxQueuedBuffers; ++i) ASSERT_TRUE(voice->submit(bufferOf(samples)));
    EXPECT_FALSE(voice->submit(bufferOf(samples)));
    EXPECT_EQ(voice->state().buffersQueued, AudioMixer::kMaxQueuedBuffers);
}

// The output thread renders while other threads create, feed and destroy
// voices whose buffers die with them: the sanitizers watch every read.
TEST(AudioMixerTest, VoicesComeAndGoWhileTheOutputRenders) {
    auto mixer = AudioMixer::create(2, 48000);
    std::atomic<bool> stop{false};
    std::thread output([&] {
        std::vector<std::int16_t> out(2 * 256);
        while (!stop) mixer->render(out.data(), 256);
    });
    std::vector<std::thread> feeders;
    for (int t = 0; t < 3; ++t) {
        feeders.emplace_back([&mixer, t] {
            for (int i = 0; i < 300; ++i) {
                std::vector<std::int16_t> local = ramp(static_cast<std::size_t>(64 + t));
                auto voice = mixer->createVoice(1 + t % 2, 22050, 2.0f);
                AudioBuffer buffer;
                buffer.samples = local.data();
                buffer.frames = static_cast<std::uint32_t>(local.size()) / static_cast<std::uint32_t>(1 + t % 2);
                buffer.loopCount = AudioMixer::kLoopInfinite;
                voice->submit(buffer);
                voice->setFrequencyRatio(0.5f + static_cast<float>(i % 4) * 0.5f);
                voice->start();
                voice->state();
                if (i % 3 == 0) voice->flush();
                voice.reset();  // before `local` goes: the output must no longer read it
            }
        });
    }
    for (auto& feeder : feeders) feeder.join();
    stop = true;
    output.join();
}

}  // namespace
}  // namespace pcshell
