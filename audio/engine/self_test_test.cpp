#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "assets/source/asset_source.h"
#include "audio/engine/audio_engine.h"
#include "audio/engine/pc_audio.h"
#include "testing/audio/sound_folder.h"
#include "testing/audio/manual_audio.h"
#include "testing/support/log_capture.h"

namespace pcshell {
namespace {

TEST(SelfTestThresholds, MusicCheck) {
    struct Row {
        std::int32_t played, paused, resumed, sought;
        bool passes;
    };
    const Row rows[] = {
        {402, 405, 708, 60249, true},   {200, 200, 400, 60000, false}, {201, 201, 400, 60000, true},
        {700, 700, 900, 60000, false},  {699, 699, 900, 60000, true},  {400, 460, 700, 60000, false},
        {400, 459, 700, 60000, true},   {400, 341, 700, 60000, true},  {400, 340, 700, 60000, false},
        {400, 400, 550, 60000, false},  {400, 400, 551, 60000, true},  {400, 400, 700, 59999, false},
        {400, 400, 700, 60599, true},   {400, 400, 700, 60600, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(selfTestMusicPasses(row.played, row.paused, row.resumed, row.sought), row.passes)
            << row.played << " " << row.paused << " " << row.resumed << " " << row.sought;
    }
}

// The files the self-test plays: 62 s of music at a low rate (cheap to decode
// up to 60 s) and a short effect.
struct SelfTestFiles {
    SelfTestFiles(bool music, bool effect) {
        if (music) folder.add("login-music.ogg", monoSound(12000, 62 * 12000));
        if (effect) folder.add("ui_button1.ogg", monoSound(22050, 2205, 3));
    }
    SoundFolder folder;
};

TEST(SelfTest, ManualClockRunIsExact) {
    SelfTestFiles files(true, true);
    qv::testing::ManualAudio rig(nullptr, files.folder.assets());
    EXPECT_EQ(rig.audio().selfTest(),
              "XAudio2 hazır: 2 kanal, 48000 Hz; müzik konum ms: çal=400 duraklat=400 sürdür=700 seek60s=60250 → TAMAM;"
              " efekt yükle=TAMAM çal=TAMAM");
    EXPECT_EQ(rig.playedChannel(0), std::vector<std::int16_t>(rig.played().size() / 2, 0)) << "all at volume 0";
}

TEST(SelfTest, MissingFiles) {
    qv::testing::LogCapture log;
    SelfTestFiles noMusic(false, true);
    qv::testing::ManualAudio quiet(nullptr, noMusic.folder.assets());
    EXPECT_EQ(quiet.audio().selfTest(), "XAudio2 hazır: 2 kanal, 48000 Hz; login-music.ogg açılamadı");
    EXPECT_EQ(log.count("OpenQV: Missing sound file: live/audio/login-music.ogg"), 1);

    SelfTestFiles noEffect(true, false);
    qv::testing::ManualAudio mute(nullptr, noEffect.folder.assets());
    EXPECT_THROW(mute.audio().selfTest(), qv::core::AssetError);
}

TEST(SelfTest, RealTimeRunOnTheDummyDriver) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    SelfTestFiles files(true, true);
    PcAudio audio(nullptr, files.folder.assets());
    ASSERT_TRUE(audio.engine()->ready()) << audio.engine()->status();
    const std::string line = audio.selfTest();
    // Numbers become "#" and verdicts "?": what is left is the shape.
    std::string shape;
    for (std::size_t i = 0; i < line.size();) {
        if (std::isdigit(static_cast<unsigned char>(line[i])) || line[i] == '-') {
            while (i < line.size() && (std::isdigit(static_cast<unsigned char>(line[i])) || line[i] == '-')) ++i;
            shape += '#';
        } else if (line.compare(i, 5, "TAMAM") == 0 || line.compare(i, 4, "HATA") == 0) {
            i += line[i] == 'T' ? 5 : 4;
            shape += '?';
        } else {
            shape += line[i++];
        }
    }
    EXPECT_EQ(shape, "XAudio# hazır: # kanal, # Hz; müzik konum ms: çal=# duraklat=# sürdür=# seek#s=# → ?;"
                     " efekt yükle=? çal=?")
        << line;
}

}  // namespace
}  // namespace pcshell
