#include "audio/engine/pc_sound_pool.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "assets/source/asset_source.h"
#include "audio/engine/audio_engine.h"
#include "testing/audio/sound_folder.h"
#include "platform/pc/tasks/task_queue.h"
#include "testing/audio/manual_audio.h"
#include "testing/support/log_capture.h"

namespace pcshell {
namespace {

using qv::testing::ManualAudio;

// Sounds at the output's rate: 100 ms ("click", 4800 frames) and 10 ms
// ("tick", 480 frames), played with gains {1, 0} so the left output channel
// holds their samples unchanged.
struct PoolTest : ::testing::Test {
    void SetUp() override {
        click = folder.add("click.ogg", monoSound(48000, 4800));
        tick = folder.add("tick.ogg", monoSound(48000, 480, 5));
        ASSERT_EQ(click.size(), 4800u);
        ASSERT_EQ(tick.size(), 480u);
    }

    // Loads and waits until the load has been reported on the UI thread.
    std::int32_t loaded(qv::core::SoundPoolPort& pool, const std::string& name) {
        const std::int32_t id = pool.load("live/audio/" + name);
        settle();
        return id;
    }
    void settle() {
        rig.audio().finishLoads();
        uiThreadRegistry().runDue(256);
    }

    SoundFolder folder;
    std::vector<std::int16_t> click;
    std::vector<std::int16_t> tick;
    ManualAudio rig{nullptr, folder.assets()};
};

TEST_F(PoolTest, PlaysOnceLoadedAndReportsEachLoad) {
    qv::testing::LogCapture log;
    folder.addFile("broken.ogg", "not a sound");
    qv::testing::EncodedVorbis silent = qv::testing::encodeVorbis(monoSound(48000, 100));
    silent.audio.clear();
    folder.addFile("nothing.ogg", qv::testing::pageVorbis(silent));

    auto pool = rig.audio().soundPool(4);
    std::vector<std::pair<std::int32_t, std::int32_t>> reports;
    pool->onLoadComplete = [&](std::int32_t id, std::int32_t status) { reports.emplace_back(id, status); };
    EXPECT_THROW(pool->load("live/audio/absent.ogg"), qv::core::AssetError);
    const std::int32_t id = pool->load("live/audio/click.ogg");
    EXPECT_EQ(id, 1) << "a missing file uses up no id";
    EXPECT_EQ(pool->play(id, 1.0f, 0.0f, 1, 0, 1.0f), 0) << "not decoded yet";
    EXPECT_EQ(pool->load("live/audio/broken.ogg"), 2);
    EXPECT_EQ(pool->load("live/audio/nothing.ogg"), 3);
    settle();
    std::sort(reports.begin(), reports.end());
    EXPECT_EQ(reports, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 0}, {2, 1}, {3, 1}}));
    EXPECT_EQ(log.count("SoundPool çözülemedi: live/audio/broken.ogg (Vorbis başlığı eksik)"), 1);
    EXPECT_EQ(log.count("SoundPool çözülemedi: live/audio/nothing.ogg ()"), 1);
    EXPECT_EQ(pool->play(2, 1.0f, 0.0f, 1, 0, 1.0f), 0);
    EXPECT_EQ(pool->play(99, 1.0f, 0.0f, 1, 0, 1.0f), 0);

    EXPECT_EQ(pool->play(id, 1.0f, 0.0f, 1, 0, 1.0f), 1);
    rig.advance(120);
    auto expected = click;
    expected.resize(5760, 0);
    EXPECT_EQ(rig.playedChannel(0), expected);
    EXPECT_EQ(rig.playedChannel(1), std::vector<std::int16_t>(5760, 0));
}

TEST_F(PoolTest, IdsStartAtOnePerPool) {
    auto first = rig.audio().soundPool(2);
    auto second = rig.audio().soundPool(2);
    EXPECT_EQ(loaded(*first, "tick.ogg"), 1);
    EXPECT_EQ(loaded(*first, "click.ogg"), 2);
    EXPECT_EQ(loaded(*second, "click.ogg"), 1);
    EXPECT_EQ(first->play(1, 1, 1, 0, 0, 1), 1);
    EXPECT_EQ(first->play(2, 1, 1, 0, 0, 1), 2);
    EXPECT_EQ(second->play(1, 1, 1, 0, 0, 1), 1);
}

TEST_F(PoolTest, LimitAndPriorities) {
    for (const std::int32_t limit : {0, -3}) {
        auto pool = rig.audio().soundPool(limit);
        const std::int32_t id = loaded(*pool, "click.ogg");
        const std::int32_t a = pool->play(id, 1, 1, 1, 0, 1);
        EXPECT_GT(a, 0);
        EXPECT_EQ(pool->play(id, 1, 1, 0, 0, 1), 0) << "one play at a time, lower priority refused";
        EXPECT_EQ(pool->play(id, 1, 1, 1, 0, 1), a + 1) << "equal priority replaces it";
    }

    auto pool = rig.audio().soundPool(3);
    const std::int32_t id = loaded(*pool, "click.ogg");
    const std::int32_t low1 = pool->play(id, 1, 0, 2, 0, 1);
    const std::int32_t high = pool->play(id, 1, 0, 5, 0, 1);
    const std::int32_t low2 = pool->play(id, 1, 0, 2, 0, 1);
    EXPECT_EQ(pool->play(id, 1, 0, 1, 0, 1), 0) << "below every playing one: nothing changes";
    const std::int32_t newest = pool->play(id, 1, 0, 2, 0, 1);
    EXPECT_GT(newest, low2);
    // The oldest of the lowest priority gave way: stopping it does nothing,
    // the other three still play (three clicks summed).
    pool->stop(low1);
    pool->stop(12345);
    pool->setVolume(high, 0.0f, 0.0f);
    pool->setVolume(low1, 1.0f, 1.0f);  // gone: ignored
    rig.advance(10);
    std::vector<std::int16_t> two;
    for (std::size_t i = 0; i < 480; ++i) two.push_back(static_cast<std::int16_t>(2 * click[i]));
    EXPECT_EQ(rig.playedChannel(0), two) << "low2 and newest; high is at volume 0";
}

TEST_F(PoolTest, FinishedPlaysAreReapedByTheEnginePass) {
    auto pool = rig.audio().soundPool(1);
    const std::int32_t id = loaded(*pool, "tick.ogg");
    ASSERT_GT(pool->play(id, 1, 0, 9, 0, 1), 0);
    EXPECT_EQ(pool->play(id, 1, 0, 1, 0, 1), 0);
    rig.advance(10);  // played out; the pass after it reaps
    EXPECT_GT(pool->play(id, 1, 0, 1, 0, 1), 0);
}

TEST_F(PoolTest, LoopsAndRates) {
    struct Row {
        const char* name;
        std::int32_t loop;
        float rate;
        std::int32_t playMs;
        std::vector<std::int16_t> expected;
    };
    auto times = [this](int count, std::size_t length) {
        std::vector<std::int16_t> all;
        for (int i = 0; i < count; ++i) all.insert(all.end(), tick.begin(), tick.end());
        all.resize(length, 0);
        return all;
    };
    std::vector<std::int16_t> doubleSpeed;
    for (std::size_t i = 0; i < tick.size(); i += 2) doubleSpeed.push_back(tick[i]);
    doubleSpeed.resize(480, 0);
    const Row rows[] = {
        {"loop 3 plays four times", 3, 1.0f, 50, times(4, 2400)},
        {"loop 1000 is 254 repeats", 1000, 1.0f, 2560, times(255, 122880)},
        {"rate 4 plays at 2", 0, 4.0f, 10, doubleSpeed},
        {"rate 2", 0, 2.0f, 10, doubleSpeed},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto pool = rig.audio().soundPool(2);
        const std::int32_t id = loaded(*pool, "tick.ogg");
        rig.clearPlayed();
        ASSERT_GT(pool->play(id, 1, 0, 1, row.loop, row.rate), 0);
        rig.advance(row.playMs);
        EXPECT_EQ(rig.playedChannel(0), row.expected);
    }

    // Half speed and a quarter (clamped to half) play the same slower samples.
    std::vector<std::vector<std::int16_t>> slow;
    for (const float rate : {0.5f, 0.25f}) {
        auto pool = rig.audio().soundPool(2);
        const std::int32_t id = loaded(*pool, "tick.ogg");
        rig.clearPlayed();
        pool->play(id, 1, 0, 1, 0, rate);
        rig.advance(30);
        slow.push_back(rig.playedChannel(0));
    }
    EXPECT_EQ(slow[0], slow[1]);
    EXPECT_EQ(slow[0][2], tick[1]);
    EXPECT_EQ(slow[0][961], 0) << "twice as long, then silence";

    auto pool = rig.audio().soundPool(1);
    const std::int32_t id = loaded(*pool, "tick.ogg");
    const std::int32_t forever = pool->play(id, 1, 0, 1, -1, 1.0f);
    rig.advance(200);
    EXPECT_EQ(pool->play(id, 1, 0, 0, 0, 1.0f), 0) << "a play looping forever is never reaped";
    pool->stop(forever);
    rig.clearPlayed();
    rig.advance(20);
    EXPECT_EQ(rig.playedChannel(0), std::vector<std::int16_t>(960, 0));
}

TEST_F(PoolTest, ReleaseDropsLoadsInFlightAndListenersAreCopiedAtLoad) {
    auto pool = rig.audio().soundPool(4);
    int reports = 0;
    pool->onLoadComplete = [&](std::int32_t, std::int32_t) { ++reports; };
    const std::int32_t id = pool->load("live/audio/click.ogg");
    pool->release();
    settle();
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(pool->play(id, 1, 1, 1, 0, 1), 0);
    EXPECT_EQ(pool->load("live/audio/click.ogg"), 2) << "a released pool still reads and decodes";
    settle();
    EXPECT_EQ(reports, 0);

    auto other = rig.audio().soundPool(4);
    // Two loader threads may finish the loads in either order; what matters is that
    // each load reports to the listener that was set when it was asked for.
    std::map<std::string, std::int32_t> heardBy;
    other->onLoadComplete = [&](std::int32_t sample, std::int32_t) { heardBy["first"] = sample; };
    const std::int32_t click = other->load("live/audio/click.ogg");
    other->onLoadComplete = [&](std::int32_t sample, std::int32_t) { heardBy["second"] = sample; };
    const std::int32_t tick = other->load("live/audio/tick.ogg");
    settle();
    EXPECT_EQ(heardBy, (std::map<std::string, std::int32_t>{{"first", click}, {"second", tick}}));
    std::string heard = "first;second;";

    // A pool destroyed with its report queued hears nothing.
    auto gone = rig.audio().soundPool(4);
    gone->onLoadComplete = [&](std::int32_t, std::int32_t) { heard += "gone;"; };
    gone->load("live/audio/click.ogg");
    rig.audio().finishLoads();
    gone.reset();
    uiThreadRegistry().runDue(256);
    EXPECT_EQ(heard, "first;second;");
}

TEST(PoolLifetimeTest, PoolOutlivingThePortPlaysNothingAndStillReportsLoads) {
    SoundFolder folder;
    folder.add("click.ogg", monoSound(48000, 4800));
    auto rig = std::make_unique<ManualAudio>(nullptr, folder.assets());
    auto pool = rig->audio().soundPool(4);
    std::vector<std::int32_t> statuses;
    pool->onLoadComplete = [&](std::int32_t, std::int32_t status) { statuses.push_back(status); };
    const std::int32_t id = pool->load("live/audio/click.ogg");
    rig->audio().finishLoads();
    uiThreadRegistry().runDue(256);
    ASSERT_GT(pool->play(id, 1, 1, 1, -1, 1), 0);
    rig.reset();
    EXPECT_EQ(pool->play(id, 1, 1, 1, 0, 1), 0);
    pool->load("live/audio/click.ogg");  // nothing decodes any more: reported as failed
    uiThreadRegistry().runDue(256);
    EXPECT_EQ(statuses, (std::vector<std::int32_t>{0, 1}));
}

TEST(DecodeToPcmTest, ReservesOnlyPlausibleLengths) {
    // A granule far beyond what the bytes can hold is not reserved up front.
    qv::testing::EncodedVorbis encoded = qv::testing::encodeVorbis(monoSound(8000, 800));
    encoded.audio.back().granule = 0xFFFFFF0;
    const auto bytes = std::make_shared<const std::string>(qv::testing::pageVorbis(encoded));
    std::int32_t channels = 0, rate = 0;
    std::vector<std::int16_t> samples;
    std::string error;
    ASSERT_TRUE(decodeToPcm(bytes, channels, rate, samples, error));
    EXPECT_EQ(channels, 1);
    EXPECT_EQ(rate, 8000);
    EXPECT_LT(samples.capacity(), std::size_t{1} << 20);
    EXPECT_GE(samples.size(), 800u);
}

}  // namespace
}  // namespace pcshell
