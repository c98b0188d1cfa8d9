#include "shell/work/background_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>

#include "testing/support/log_capture.h"

namespace pcshell {
namespace {

TEST(BackgroundWork, JobsRunOffTheCallingThreadAndAreAwaited) {
    auto work = std::make_shared<BackgroundWork>();
    std::atomic<int> done{0};
    std::thread::id jobThread;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    work->start([&, released] {
        jobThread = std::this_thread::get_id();
        released.wait();
        ++done;
    });
    work->start([&, released] {
        released.wait();
        ++done;
    });
    EXPECT_EQ(work->pending(), 2);
    work->await(10);  // bounded: the jobs are still held
    EXPECT_EQ(work->pending(), 2);
    release.set_value();
    work->await(60000);
    EXPECT_EQ(work->pending(), 0);
    EXPECT_EQ(done.load(), 2);
    EXPECT_NE(jobThread, std::this_thread::get_id());
}

TEST(BackgroundWork, AFailingJobIsLoggedAndStillCountsAsFinished) {
    qv::testing::LogCapture log;
    auto work = std::make_shared<BackgroundWork>();
    work->start([] { throw std::runtime_error("sembol okunamadı"); });
    work->start([] { throw 42; });  // not a standard exception: swallowed quietly
    work->await(60000);
    EXPECT_EQ(work->pending(), 0);
    EXPECT_EQ(log.count("Arka plan görevi: sembol okunamadı"), 1);
    EXPECT_EQ(log.count("Arka plan görevi: "), 1);
}

TEST(BackgroundWork, ARunningJobKeepsTheCountAliveAfterItsOwnerLetGo) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> finished;
    std::future<void> ended = finished.get_future();
    std::weak_ptr<BackgroundWork> watch;
    {
        auto work = std::make_shared<BackgroundWork>();
        watch = work;
        work->start([released, &finished] {
            released.wait();
            finished.set_value();
        });
    }
    EXPECT_FALSE(watch.expired());
    release.set_value();
    ended.wait();
    while (!watch.expired()) std::this_thread::yield();
}

}  // namespace
}  // namespace pcshell
