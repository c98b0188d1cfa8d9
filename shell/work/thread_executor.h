#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "ui/world/world_executor.h"

namespace pcshell::world {

// World work on two worker threads of its own, in due-time order (equal due
// times in scheduling order), with delays and cancellation. Both workers take
// from one queue, so two due tasks may run at the same time and a later task
// may start before an earlier one has finished.
//
// The state is shared by the executor and both workers and outlives the
// executor until the workers have ended. Every field is under its one mutex;
// a task runs without it, so it may schedule, cancel or shut down its own
// executor. `waitStopped` must not be called from a worker.
class ThreadExecutor final : public qv::ui::WorldExecutor {
public:
    // How long the destructor waits for a task that is still running.
    static constexpr std::int32_t kStopWaitMs = 1500;

    struct State {
        std::mutex mutex;
        std::condition_variable wake;  // new work, stop, a worker ended
        std::multimap<double, std::int32_t> dueQueue;  // pc::nowMs due time -> id
        std::map<std::int32_t, Task> tasks;  // a task exists while its id is here
        bool stopping = false;
        std::int32_t nextId = 1;
        std::int32_t exitedWorkers = 0;
        std::thread::id workers[2];
    };

    // Starts both workers; throws std::system_error when a thread cannot be made.
    ThreadExecutor();
    // Shuts down and then waits, at most kStopWaitMs, for both workers to
    // end, so no task of this executor outlives its owner by surprise;
    // except on one of its own workers, which cannot wait for itself.
    ~ThreadExecutor() override;
    ThreadExecutor(const ThreadExecutor&) = delete;
    ThreadExecutor& operator=(const ThreadExecutor&) = delete;

    bool execute(Task task) override;
    std::int32_t schedule(Task task, std::int32_t delayMs) override;
    void cancel(std::int32_t id) override;
    void shutdown() override;
    bool waitStopped(std::int32_t ms) override;

private:
    static void workerLoop(std::shared_ptr<State> state);

    std::shared_ptr<State> state_;
};

}  // namespace pcshell::world
