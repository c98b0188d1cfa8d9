#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace pcshell {

// The UI thread's timed task queue: any thread posts a callable with a delay
// and gets an id counting from 1; the owner thread runs the due ones, earliest
// first, equal due times in posting order.
//
// Threads: `post`, `cancel` and `setWakeHook` from any thread; `runDue` on the
// owner thread only. The queue's mutex guards only its own tables and is never
// held while a task or the wake hook runs, so a task may post, cancel or run
// the queue again. Callers that hold a lock of their own (the audio port) take
// it before this one, never the other way round.
class TaskQueue {
public:
    using Clock = std::function<double()>;

    // `clock` gives milliseconds on one monotonic scale; `pc::nowMs` by
    // default. The constructing thread becomes the owner thread.
    explicit TaskQueue(Clock clock = {});
    TaskQueue(const TaskQueue&) = delete;
    TaskQueue& operator=(const TaskQueue&) = delete;

    // Due at now + max(delayMs, 0). A post from a thread other than the owner
    // calls the wake hook afterwards, so a loop waiting for window messages
    // runs the task without waiting for anything else.
    std::int32_t post(std::function<void()> task, std::int32_t delayMs);

    // At most `limit` passes, each taking the earliest due entry; a cancelled
    // entry uses up its pass without running. A task posted with no delay while
    // this runs is due at once and runs in the same call when passes are left.
    // An exception from a task is logged and the next pass goes on.
    void runDue(std::int32_t limit);

    // The task no longer runs; one that already started is not affected. Its
    // due entry stays and is dropped when the queue meets it.
    void cancel(std::int32_t id);

    // Discards every task without running it; tasks posted by the dying
    // captures stay queued.
    void clear();
    // The shell's shutdown: discards every task without running it, again
    // for what the dying tasks post, at most eight passes.
    void drain();

    // Whole milliseconds until the earliest live task is due, rounded up, so
    // 0 only when it is due or overdue; -1 when none waits. Cancelled entries
    // met on the way are dropped.
    std::int32_t msUntilNextDue();

    // Makes the calling thread the owner: the shell's start, so that the
    // queue's UI thread is the main thread whoever touched it first.
    void makeCallerOwner();

    // The queue's clock in milliseconds: timed UI work (slides, toasts) reads
    // the time here so that it follows the clock its tasks are due by.
    double now() const;

    // Replaces the clock (empty: `pc::nowMs` again), so that tests of timed UI
    // behaviour step time themselves. Entries keep the due times they have.
    void setClock(Clock clock);

    // The window layer binds its pump's wake here; empty means no wake.
    void setWakeHook(std::function<void()> wake);

    bool onOwnerThread() const;

private:
    // One pass of `clear`; true when it found tasks.
    bool discardAll();

    struct Entry {
        double due = 0;
        std::int32_t id = 0;
        bool cancelled = false;  // keeps its place (and pass) until it comes due
        std::function<void()> task;
    };

    // The earliest entry (the lower id between equal due times) and where it
    // lives; null when both are empty. Under the lock.
    Entry* earliest(bool& inOrder);
    void popEarliest(bool inOrder);
    Entry* find(std::int32_t id);

    Clock clock_;
    mutable std::mutex mutex_;
    // Posts without delay queue up here in posting order: on a monotonic
    // clock their due times only grow (one that lost the race for the lock to
    // a later clock reading goes to the tree). Delayed posts go to the tree,
    // found by id through its index. Both are ordered by due time and then
    // by id, so the earliest task is the front of one of them.
    std::deque<Entry> inOrder_;
    std::multimap<double, Entry> outOfOrder_;
    std::unordered_map<std::int32_t, std::multimap<double, Entry>::iterator> outOfOrderIds_;
    std::int32_t nextId_ = 1;
    std::thread::id owner_;
    std::function<void()> wake_;
};

// The process's one UI task queue, built on the first call with the calling
// thread (the main thread calls it first) as its owner.
TaskQueue& uiThreadRegistry();

}  // namespace pcshell
