#include "audio/engine/pc_track.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/engine/audio_engine.h"
#include "testing/audio/sound_folder.h"
#include "platform/pc/tasks/task_queue.h"
#include "testing/audio/manual_audio.h"
#include "testing/support/log_capture.h"

namespace pcshell {
namespace {

using qv::testing::ManualAudio;

std::vector<std::int16_t> prefix(const std::vector<std::int16_t>& samples, std::size_t count, std::size_t from = 0) {
    std::vector<std::int16_t> part;
    for (std::size_t i = from; i < from + count; ++i) part.push_back(i < samples.size() ? samples[i] : std::int16_t{0});
    return part;
}

// A one-second mono track at the output's rate: mixed at a ratio of exactly
// one with unit gains, its samples reach both output channels unchanged, and
// 10 ms of manual time is 480 frames of it.
struct TrackTest : ::testing::Test {
    void SetUp() override {
        second = folder.add("second.ogg", monoSound(48000, 48000));
        ASSERT_EQ(second.size(), 48000u);
    }

    std::unique_ptr<qv::core::AudioTrack> open(const std::string& name, bool loop) {
        return rig.audio().track(name, loop);
    }

    // Runs the UI tasks that are due and counts the track's completions.
    void runUi() { uiThreadRegistry().runDue(256); }

    SoundFolder folder;
    std::vector<std::int16_t> second;
    ManualAudio rig{nullptr, folder.assets()};
    int completions = 0;
};

TEST_F(TrackTest, PlaysPausesAndResumesSampleExact) {
    auto track = open("second.ogg", false);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->positionMs(), 0);
    EXPECT_FALSE(track->isPlaying());

    track->start();
    EXPECT_TRUE(track->isPlaying());
    rig.advance(100);
    EXPECT_EQ(track->positionMs(), 100);
    EXPECT_EQ(rig.playedChannel(0), prefix(second, 4800));
    EXPECT_EQ(rig.playedChannel(1), prefix(second, 4800));

    track->pause();
    EXPECT_FALSE(track->isPlaying());
    rig.clearPlayed();
    rig.advance(200);
    EXPECT_EQ(track->positionMs(), 100) << "still while paused";
    EXPECT_EQ(rig.playedChannel(0), std::vector<std::int16_t>(9600, 0));

    track->setVolume(1.0f, 0.0f);
    track->start();
    rig.clearPlayed();
    rig.advance(50);
    EXPECT_EQ(track->positionMs(), 150);
    EXPECT_EQ(rig.playedChannel(0), prefix(second, 2400, 4800)) << "continues where it paused";
    EXPECT_EQ(rig.playedChannel(1), std::vector<std::int16_t>(2400, 0)) << "gains {1, 0}";
}

TEST_F(TrackTest, LoopsWithoutAGapAndPositionsWrap) {
    auto track = open("second.ogg", true);
    track->start();
    rig.advance(1250);
    EXPECT_EQ(track->positionMs(), 250);
    std::vector<std::int16_t> twice = second;
    twice.insert(twice.end(), second.begin(), second.begin() + 12000);
    EXPECT_EQ(rig.playedChannel(0), twice);
    uiThreadRegistry().runDue(256);
    EXPECT_TRUE(track->isPlaying());
}

TEST_F(TrackTest, LoopWithoutALengthCountsOn) {
    qv::testing::VorbisSignal signal = monoSound(48000, 24000);
    qv::testing::EncodedVorbis encoded = qv::testing::encodeVorbis(signal);
    for (auto& packet : encoded.audio) packet.granule = -1;
    qv::testing::VorbisPaging paging;
    paging.headerGranule = -1;
    folder.addFile("unmarked.ogg", qv::testing::pageVorbis(encoded, paging));
    auto track = open("unmarked.ogg", true);
    ASSERT_NE(track, nullptr);
    track->start();
    rig.advance(1200);
    EXPECT_EQ(track->positionMs(), 1200);
}

TEST_F(TrackTest, PlaysOutAndCompletesOnTheUiThreadOncePerRun) {
    auto track = open("second.ogg", false);
    track->onCompletion = [this] { ++completions; };
    track->start();
    rig.advance(990);
    runUi();
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(track->isPlaying());
    rig.advance(30);
    EXPECT_FALSE(track->isPlaying());
    EXPECT_EQ(completions, 0) << "the completion waits for the UI thread";
    runUi();
    EXPECT_EQ(completions, 1);
    rig.advance(100);
    runUi();
    EXPECT_EQ(completions, 1);

    // A finished track starts again from the beginning.
    rig.clearPlayed();
    track->start();
    rig.advance(20);
    EXPECT_EQ(rig.playedChannel(0), prefix(second, 960));
    rig.advance(1000);
    runUi();
    EXPECT_EQ(completions, 2);
}

TEST_F(TrackTest, SeekingClampsToTheTrack) {
    auto track = open("second.ogg", false);
    track->onCompletion = [this] { ++completions; };
    track->seekTo(-300);
    EXPECT_EQ(track->positionMs(), 0);
    track->seekTo(500);
    EXPECT_EQ(track->positionMs(), 500) << "a seek from opened leaves it paused at the target";
    rig.advance(100);
    EXPECT_EQ(track->positionMs(), 500);
    track->start();
    rig.clearPlayed();
    rig.advance(10);
    EXPECT_EQ(rig.playedChannel(0), prefix(second, 480, 24000));

    track->seekTo(5000);  // beyond the end of a track that does not loop: to its end
    EXPECT_EQ(track->positionMs(), 1000);
    rig.pass();
    runUi();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(track->isPlaying());
}

TEST_F(TrackTest, NoCompletionAfterTheTrackOrThePortIsGone) {
    auto track = open("second.ogg", false);
    track->onCompletion = [this] { ++completions; };
    track->start();
    rig.advance(1020);
    track.reset();  // its completion is already queued
    runUi();
    EXPECT_EQ(completions, 0);

    auto orphan = open("second.ogg", false);
    orphan->onCompletion = [this] { ++completions; };
    orphan->start();
    rig.advance(1020);
    orphan->onCompletion = nullptr;  // an empty completion is skipped
    runUi();
    EXPECT_EQ(completions, 0);
}

TEST_F(TrackTest, EmptyFileFinishesRightAfterStart) {
    qv::testing::EncodedVorbis encoded = qv::testing::encodeVorbis(monoSound(48000, 100));
    encoded.audio.clear();
    folder.addFile("empty.ogg", qv::testing::pageVorbis(encoded));
    for (const bool loop : {false, true}) {
        auto track = open("empty.ogg", loop);
        ASSERT_NE(track, nullptr);
        track->onCompletion = [this] { ++completions; };
        track->start();
        rig.pass();
        runUi();
        EXPECT_FALSE(track->isPlaying());
    }
    EXPECT_EQ(completions, 2);
}

TEST_F(TrackTest, MissingFilesAreReportedOnceAndBadFilesEveryTime) {
    qv::testing::LogCapture log;
    folder.addFile("broken.ogg", "OggS but not really a file");
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(open("absent.ogg", true), nullptr);
        EXPECT_EQ(open("broken.ogg", true), nullptr);
    }
    EXPECT_EQ(log.count("OpenQV: Missing sound file: live/audio/absent.ogg"), 1);
    EXPECT_EQ(log.count("OpenQV: Sound could not be decoded: broken.ogg (Vorbis başlığı eksik)"), 2);
}

TEST(TrackLifetimeTest, TrackOutlivingThePortStaysSilent) {
    SoundFolder folder;
    folder.add("second.ogg", monoSound(48000, 48000));
    auto rig = std::make_unique<ManualAudio>(nullptr, folder.assets());
    auto track = rig->audio().track("second.ogg", true);
    int completions = 0;
    track->onCompletion = [&] { ++completions; };
    track->start();
    rig->advance(50);
    rig.reset();
    track->pause();
    track->seekTo(200);
    track->start();
    EXPECT_EQ(track->positionMs(), 200);
    EXPECT_FALSE(track->isPlaying()) << "no voice can be created any more";
    uiThreadRegistry().runDue(256);
    EXPECT_EQ(completions, 0);
}

}  // namespace
}  // namespace pcshell
