#include "audio/game/game_audio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/pc/tasks/task_queue.h"
#include "testing/audio/manual_audio.h"
#include "testing/audio/sound_folder.h"
#include "testing/support/memory_preferences.h"

namespace qv::core {
namespace {

using pcshell::monoSound;
using pcshell::SoundFolder;

std::vector<std::int16_t> slice(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t count) {
    return {samples.begin() + static_cast<std::ptrdiff_t>(from),
            samples.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

// Both tracks are one second of mono at the output's rate, so 10 ms of manual
// time is 480 of their frames; music at 100 % plays them unchanged.
struct GameAudioTest : ::testing::Test {
    void SetUp() override {
        login = folder.add("login-music.ogg", monoSound(48000, 48000, 1));
        intro = folder.add("intro.ogg", monoSound(48000, 48000, 2));
        ASSERT_EQ(login.size(), 48000u);
        preferences.set("media-graphics", "music", std::int32_t{100});
        preferences.set("media-graphics", "effects", std::int32_t{100});
    }

    std::vector<std::int16_t> play(std::int32_t ms) {
        rig.clearPlayed();
        rig.advance(ms);
        return rig.playedChannel(0);
    }

    SoundFolder folder;
    std::vector<std::int16_t> login;
    std::vector<std::int16_t> intro;
    qv::testing::MemoryPreferences preferences;
    qv::testing::ManualAudio rig{&preferences, folder.assets()};
    GameAudio audio{rig.audio()};
};

TEST_F(GameAudioTest, LoginMusicKeepsPlayingWhenAskedAgainAndRestartsAfterAStop) {
    audio.loginMusic();
    EXPECT_EQ(audio.context(), "login");
    EXPECT_EQ(play(100), slice(login, 0, 4800));

    audio.loginMusic();
    EXPECT_EQ(play(100), slice(login, 4800, 4800)) << "the second request goes on from where the track was";

    audio.stop();
    EXPECT_EQ(audio.context(), "");
    EXPECT_FALSE(audio.hasMusic());
    EXPECT_EQ(play(50), std::vector<std::int16_t>(2400, 0));

    audio.loginMusic();
    EXPECT_EQ(play(100), slice(login, 0, 4800)) << "after a stop the track starts from the beginning";
}

TEST_F(GameAudioTest, TheLoginMusicTakesOverFromTheIntro) {
    audio.intro();
    EXPECT_EQ(audio.context(), "intro");
    EXPECT_EQ(play(100), slice(intro, 0, 4800));
    audio.loginMusic();
    EXPECT_FALSE(audio.hasIntro()) << "one music at a time";
    EXPECT_EQ(play(100), slice(login, 0, 4800));
}

TEST_F(GameAudioTest, VolumeMuteAndForegroundFollowTheSettings) {
    preferences.set("media-graphics", "music", std::int32_t{50});
    audio.loginMusic();
    const std::vector<std::int16_t> half = play(100);
    for (std::size_t i = 0; i < half.size(); ++i) {
        ASSERT_LE(std::abs(half[i] * 2 - login[i]), 2) << "sample " << i << " at half volume";
    }
    EXPECT_FLOAT_EQ(audio.lastMusicVolume(), 0.5f);

    preferences.set("media-graphics", "mute", true);
    audio.applySettings();
    EXPECT_EQ(play(50), std::vector<std::int16_t>(2400, 0));

    preferences.set("media-graphics", "mute", false);
    audio.applySettings();
    audio.setActive(false);
    EXPECT_EQ(play(50), std::vector<std::int16_t>(2400, 0)) << "paused in the background";
    audio.setActive(true);
    const std::vector<std::int16_t> resumed = play(10);
    ASSERT_EQ(resumed.size(), 480u);
    EXPECT_LE(std::abs(resumed[0] * 2 - login[7200]), 2) << "resumes where it paused";
}

TEST_F(GameAudioTest, AMissingTrackLeavesTheContextSilent) {
    SoundFolder empty;
    qv::testing::ManualAudio silentRig{&preferences, empty.assets()};
    GameAudio silent(silentRig.audio());
    silent.loginMusic();
    EXPECT_EQ(silent.context(), "login");
    EXPECT_FALSE(silent.hasMusic());
    silent.loginMusic();
    EXPECT_EQ(silent.context(), "login");
}

}  // namespace
}  // namespace qv::core
