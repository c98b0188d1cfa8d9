#pragma once

#include <cstdint>
#include <functional>

namespace qv::ui {

// Where world work runs (connecting, timed requests, periodic reports of the
// live session): never on the UI thread directly. The slots are in contract
// order. Every operation may be called from any thread.
class WorldExecutor {
public:
    using Task = std::function<void()>;

    // Stops the executor like `shutdown`.
    virtual ~WorldExecutor();
    // Runs the task as soon as possible; false when it was dropped.
    virtual bool execute(Task task) = 0;
    // Runs the task after the delay (a negative one counts as 0); returns its
    // id, or -1 once the executor no longer accepts work.
    virtual std::int32_t schedule(Task task, std::int32_t delayMs) = 0;
    // The task will not run if it has not started; unknown ids do nothing.
    virtual void cancel(std::int32_t id) = 0;
    // Accepts no more work and drops what is queued; a running task finishes.
    virtual void shutdown() = 0;
    // True once the executor has fully stopped, waiting at most `ms`.
    virtual bool waitStopped(std::int32_t ms) = 0;
};

}  // namespace qv::ui
