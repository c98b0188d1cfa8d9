#include "audio/engine/pc_audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "audio/engine/audio_engine.h"
#include "testing/audio/sound_folder.h"
#include "audio/mixer/audio_mixer.h"
#include "core/diag/clock.h"
#include "platform/pc/tasks/task_queue.h"
#include "testing/audio/manual_audio.h"
#include "testing/support/log_capture.h"
#include "testing/support/memory_preferences.h"

namespace pcshell {
namespace {

using qv::core::AudioPort;
using qv::testing::ManualAudio;
using qv::testing::MemoryPreferences;

// Runs what the UI task queue holds now (this test thread owns it).
void runUiTasks() {
    uiThreadRegistry().runDue(256);
}

TEST(PcAudioTest, SettingsFollowTheStoreTheDefaultsAndTheChannelSwitches) {
    struct Row {
        const char* name;
        std::vector<std::pair<const char*, qv::ui::PreferenceValue>> stored;
        std::optional<AudioPort::Channels> switches;  // set after construction
        AudioPort::Settings expected;
        AudioPort::Channels expectedChannels;
    };
    const Row rows[] = {
        {"nothing stored: built-in defaults, both switches on", {}, std::nullopt, {false, 38, 59, 0}, {true, true}},
        {"stored values", {{"mute", true}, {"music", 70}, {"effects", 10}}, std::nullopt, {true, 70, 10, 0}, {true, true}},
        {"music switch stored off",
         {{"music", 70}, {"pc-music-enabled", false}},
         std::nullopt,
         {false, 0, 59, 0},
         {false, true}},
        {"switched on again without a preference write",
         {{"music", 70}, {"pc-music-enabled", false}},
         AudioPort::Channels{true, true},
         {false, 70, 59, 0},
         {true, true}},
        {"effects switched off", {}, AudioPort::Channels{true, false}, {false, 38, 0, 0}, {true, false}},
        {"other types are ignored",
         {{"mute", 1}, {"music", std::int64_t{90}}, {"effects", 0.5f}, {"pc-effects-enabled", std::string("no")}},
         std::nullopt,
         {false, 38, 59, 0},
         {true, true}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MemoryPreferences preferences;
        for (const auto& [key, value] : row.stored) preferences.set("media-graphics", key, value);
        ManualAudio rig(&preferences, nullptr);
        if (row.switches) {
            EXPECT_TRUE(rig.audio().setChannels(*row.switches));
        }
        const AudioPort::Settings settings = rig.audio().settings();
        EXPECT_EQ(settings.mute, row.expected.mute);
        EXPECT_EQ(settings.musicPercent, row.expected.musicPercent);
        EXPECT_EQ(settings.effectsPercent, row.expected.effectsPercent);
        EXPECT_EQ(settings.spare, 0);
        EXPECT_EQ(rig.audio().channels().music, row.expectedChannels.music);
        EXPECT_EQ(rig.audio().channels().effects, row.expectedChannels.effects);
    }
}

TEST(PcAudioTest, ConstantAnswersAndTheLogPrefix) {
    qv::testing::LogCapture log;
    SoundFolder folder;
    ManualAudio rig(nullptr, folder.assets());
    PcAudio& audio = rig.audio();
    EXPECT_TRUE(audio.requestFocus());
    audio.abandonFocus();
    audio.platformHook();
    EXPECT_TRUE(audio.channelSwitchesSupported());
    EXPECT_EQ(audio.assets(), folder.assets());
    EXPECT_EQ(audio.settings().musicPercent, 38) << "no store: the built-in defaults";
    const std::int64_t before = static_cast<std::int64_t>(pc::nowMs());
    EXPECT_GE(audio.nowMs(), before);
    audio.log("merhaba");
    EXPECT_EQ(log.count("OpenQV: merhaba"), 1);
    EXPECT_EQ(log.count("XAudio2 hazır: 2 kanal, 48000 Hz"), 1);

    EXPECT_TRUE(audio.onUiThread());
    bool elsewhere = true;
    std::thread other([&] { elsewhere = audio.onUiThread(); });
    other.join();
    EXPECT_FALSE(elsewhere);
}

TEST(PcAudioTest, PostedTasksRunOnTheUiQueueAndCancelPerOwner) {
    ManualAudio rig(nullptr, nullptr);
    PcAudio& audio = rig.audio();
    const int ownerA = 0, ownerB = 0;
    std::string ran;

    const std::int32_t first = audio.post(&ownerA, [&] { ran += "a1;"; }, -50);  // due at once
    const std::int32_t direct = uiThreadRegistry().post([] {}, 0);
    EXPECT_EQ(direct, first + 1) << "the port's ids are the queue's own";
    audio.post(&ownerA, [&] { ran += "a2;"; }, 0);
    const std::int32_t b1 = audio.post(&ownerB, [&] { ran += "b1;"; }, 0);
    audio.post(&ownerB, [&] { ran += "b2;"; }, 0);

    audio.cancel(b1);
    audio.cancelAll(&ownerA);
    const int stranger = 0;
    audio.cancelAll(&stranger);  // never posted: nothing happens
    runUiTasks();
    EXPECT_EQ(ran, "b2;");

    const std::int32_t again = audio.post(&ownerA, [&] { ran += "a3;"; }, 0);
    runUiTasks();
    audio.cancel(again);  // already ran: only forgotten
    audio.cancelAll(&ownerA);
    EXPECT_EQ(ran, "b2;a3;");
}

TEST(PcAudioTest, DestroyingThePortWithdrawsItsQueuedTasks) {
    qv::testing::LogCapture log;
    std::string ran;
    {
        ManualAudio rig(nullptr, nullptr);
        const int owner = 0;
        rig.audio().post(&owner, [&] { ran += "now;"; }, 0);
        rig.audio().post(&owner, [&] { ran += "later;"; }, 20);
        rig.audio().post(&owner, std::function<void()>{}, 0);
    }
    runUiTasks();
    EXPECT_EQ(ran, "");

    ManualAudio rig(nullptr, nullptr);
    rig.audio().post(nullptr, std::function<void()>{}, 0);
    runUiTasks();
    EXPECT_EQ(log.count("UI görevi hata verdi: bad_function_call"), 1) << "an empty task is logged, not fatal";
}

TEST(PcAudioTest, FailedOutputLeavesAudioOffButUsable) {
    qv::testing::LogCapture log;
    SoundFolder folder;
    folder.add("login-music.ogg", monoSound(48000, 4800));
    ManualAudio rig(nullptr, folder.assets(), {}, "ALSA: Couldn't open audio device: No such file or directory");
    PcAudio& audio = rig.audio();
    const std::string status = "XAudio2 kurulamadı (HRESULT 0x80004005): ses kapalı";
    EXPECT_FALSE(audio.engine()->ready());
    EXPECT_EQ(audio.engine()->status(), status);
    EXPECT_EQ(log.count("OpenQV: SDL ses çıkışı açılamadı: ALSA: Couldn't open audio device"), 1);
    EXPECT_EQ(log.count(status), 1);

    EXPECT_EQ(audio.track("login-music.ogg", true), nullptr);
    EXPECT_EQ(audio.track("missing.ogg", true), nullptr);
    EXPECT_EQ(log.count("Missing sound file"), 0) << "audio off: null without a line";
    auto pool = audio.soundPool(4);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->play(1, 1.0f, 1.0f, 1, 0, 1.0f), 0);
    EXPECT_EQ(audio.selfTest(), status);
}

TEST(PcAudioTest, ChannelGainsBecomeALevelMatrixOrAVolume) {
    struct Row {
        const char* name;
        std::int32_t outputs;
        std::int32_t sources;
        float left, right;
        std::vector<std::int16_t> expected;  // one frame of the output for source frame {1000[, 2000]}
    };
    const Row rows[] = {
        {"mono, clamped to {1, 0}", 2, 1, 1.5f, -0.2f, {1000, 0}},
        {"mono, half left", 2, 1, 0.5f, 1.0f, {500, 1000}},
        {"stereo, no crossfeed", 2, 2, 0.25f, 0.5f, {250, 1000}},
        {"six outputs: volume (1 + 0) / 2 only", 6, 1, 1.5f, -0.2f, {500, 500, 0, 0, 0, 0}},
        {"not a number is silence", 2, 1, std::nanf(""), 1.0f, {0, 1000}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto mixer = AudioMixer::create(row.outputs, 8000);
        auto voice = mixer->createVoice(row.sources, 8000, 2.0f);
        auto frame = std::make_shared<std::vector<std::int16_t>>(std::vector<std::int16_t>{1000, 2000});
        AudioBuffer buffer;
        buffer.samples = frame->data();
        buffer.frames = 1;
        buffer.keepAlive = frame;
        voice->submit(buffer);
        applyChannelGains(*voice, row.sources, row.outputs, row.left, row.right);
        voice->start();
        std::vector<std::int16_t> out(static_cast<std::size_t>(row.outputs));
        mixer->render(out.data(), 1);
        EXPECT_EQ(out, row.expected);
    }
}

}  // namespace
}  // namespace pcshell
