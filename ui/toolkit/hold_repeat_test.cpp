#include "ui/toolkit/hold_repeat.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "ui/toolkit/touch_event.h"

namespace qv::ui {
namespace {

// The UI thread's delayed queue, run by hand.
struct DelayQueue {
    std::map<std::int32_t, std::function<void()>> jobs;
    std::vector<std::int32_t> delays;
    std::vector<std::int32_t> cancelled;
    std::int32_t nextId = 1;

    UiThreads threads() {
        UiThreads t;
        t.postDelayed = [this](std::function<void()> job, std::int32_t delay) {
            delays.push_back(delay);
            jobs[nextId] = std::move(job);
            return nextId++;
        };
        t.cancel = [this](std::int32_t id) {
            cancelled.push_back(id);
            jobs.erase(id);
        };
        return t;
    }
    // Runs the oldest queued job; false when none is queued.
    bool runOne() {
        if (jobs.empty()) return false;
        auto job = std::move(jobs.begin()->second);
        jobs.erase(jobs.begin());
        job();
        return true;
    }
};

TouchEvent eventAt(std::int32_t action, float x, float y, std::int32_t id = 4) {
    TouchEvent e;
    e.action = action;
    e.pointers.push_back({id, x, y, x, y});
    return e;
}

TEST(HoldRepeat, IntervalFollowsTheFastFlagAndTheFloor) {
    DelayQueue q;
    EXPECT_EQ(HoldRepeat(
                  q.threads(), [] { return true; }, 30, false)
                  .intervalMs(),
              60);
    EXPECT_EQ(HoldRepeat(
                  q.threads(), [] { return true; }, 75, false)
                  .intervalMs(),
              75);
    EXPECT_EQ(HoldRepeat(
                  q.threads(), [] { return true; }, 500, true)
                  .intervalMs(),
              20);
}

TEST(HoldRepeat, RepeatsWhileTheActionAsksAndStopsWhenItDoesNot) {
    DelayQueue q;
    HoldRepeat hold(
        q.threads(), [] { return true; }, 75, false);
    int steps = 0;
    hold.begin(
        eventAt(TouchEvent::kDown, 5, 5), [](float, float) { return true; },
        [&steps](const HoldRepeat::StillCurrent& current) {
            EXPECT_TRUE(current());
            return ++steps < 3;
        });
    EXPECT_EQ(steps, 1);  // the press itself
    EXPECT_EQ(hold.trackedPointer(), 4);
    while (q.runOne()) {
    }
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(q.delays, (std::vector<std::int32_t>{75, 75}));
    EXPECT_FALSE(hold.active());
    EXPECT_TRUE(hold.held());
}

TEST(HoldRepeat, AnActionThatDeclinesAtOncePostsNothing) {
    DelayQueue q;
    HoldRepeat hold(
        q.threads(), [] { return true; }, 75, false);
    int steps = 0;
    hold.begin(
        TouchEvent{}, [](float, float) { return true; },
        [&steps](const HoldRepeat::StillCurrent&) {
            ++steps;
            return false;
        });
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(q.delays.empty());
    EXPECT_EQ(hold.trackedPointer(), -1);
}

TEST(HoldRepeat, ARestartCancelsThePendingStepAndALateStepIsStale) {
    DelayQueue q;
    HoldRepeat hold(
        q.threads(), [] { return true; }, 60, false);
    int first = 0, second = 0;
    hold.begin(
        eventAt(0, 1, 1), [](float, float) { return true; },
        [&first](const HoldRepeat::StillCurrent&) {
            ++first;
            return true;
        });
    const std::int32_t pending = hold.pendingJob();
    auto late = q.jobs.at(pending);  // a copy, as if already dequeued
    hold.begin(
        eventAt(0, 1, 1), [](float, float) { return true; },
        [&second](const HoldRepeat::StillCurrent&) {
            ++second;
            return true;
        });
    EXPECT_EQ(q.cancelled, std::vector<std::int32_t>{pending});
    late();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST(HoldRepeat, PointerEventsStopOrReleaseTheHold) {
    struct Case {
        TouchEvent event;
        bool stillHeld;
    };
    const Case cases[] = {
        {eventAt(TouchEvent::kMove, 50, 50), true},   // off the control: stops, still held
        {eventAt(TouchEvent::kMove, 5, 5, 9), true},  // the tracked pointer is gone
        {eventAt(TouchEvent::kSecondDown, 5, 5), true}, {eventAt(TouchEvent::kUp, 5, 5), false},
        {eventAt(TouchEvent::kCancel, 5, 5), false},    {eventAt(TouchEvent::kEndPress, 5, 5), false},
    };
    for (const Case& c : cases) {
        DelayQueue q;
        HoldRepeat hold(
            q.threads(), [] { return true; }, 60, false);
        hold.begin(
            eventAt(TouchEvent::kDown, 5, 5), [](float x, float y) { return x < 10 && y < 10; },
            [](const HoldRepeat::StillCurrent&) { return true; });
        hold.update(eventAt(TouchEvent::kMove, 6, 6));
        EXPECT_TRUE(hold.active());
        hold.update(c.event);
        EXPECT_FALSE(hold.active()) << c.event.action;
        EXPECT_EQ(hold.held(), c.stillHeld) << c.event.action;
        EXPECT_TRUE(q.jobs.empty());
    }
}

TEST(HoldRepeat, NoStepRunsAfterTheOwnerIsGoneOrRepeatIsRefused) {
    DelayQueue q;
    bool allow = true;
    int steps = 0;
    auto hold = std::make_unique<HoldRepeat>(
        q.threads(), [&allow] { return allow; }, 60, false);
    hold->begin(
        TouchEvent{}, [](float, float) { return true; },
        [&steps](const HoldRepeat::StillCurrent&) {
            ++steps;
            return true;
        });
    allow = false;
    q.runOne();
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(hold->active());

    allow = true;
    HoldRepeat::StillCurrent kept;
    hold->begin(
        TouchEvent{}, [](float, float) { return true; },
        [&kept](const HoldRepeat::StillCurrent& c) {
            kept = c;
            return true;
        });
    q.runOne();
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept());
    auto late = std::move(q.jobs.begin()->second);
    hold.reset();
    EXPECT_FALSE(kept());
    late();  // guarded by the dead life token
}

}  // namespace
}  // namespace qv::ui
