#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/guarded/demo_tasks.h"
#include "core/guarded/guarded.h"
#include "ui/world/world_executor.h"

namespace pcshell {
class TaskQueue;
}

namespace pcshell::world {

// The demo world's executor: everything runs on the UI thread through the UI
// task queue. Only the first `execute` of its life runs; scheduled work runs
// while the demo loop switch (qv::core::demoLoop) is on and otherwise waits,
// checking every 100 ms. Every posted task holds `alive` and does nothing
// once the executor is shut down. No lock of its own: `budget` and `alive`
// are atomics, since any thread may call it while its tasks run on the UI
// thread.
class DemoExecutor final : public qv::ui::WorldExecutor {
public:
    static constexpr std::int32_t kRequeueDelayMs = 100;

    // `queue` is the UI task queue (the process's one by default); it must
    // outlive every task posted to it.
    explicit DemoExecutor(TaskQueue* queue = nullptr);
    ~DemoExecutor() override;
    DemoExecutor(const DemoExecutor&) = delete;
    DemoExecutor& operator=(const DemoExecutor&) = delete;

    // True only for the call that was allowed to run its task.
    bool execute(Task task) override;
    // The UI queue's id, or -1 after `shutdown`.
    std::int32_t schedule(Task task, std::int32_t delayMs) override;
    void cancel(std::int32_t id) override;
    void shutdown() override;
    bool waitStopped(std::int32_t ms) override;

private:
    TaskQueue& queue_;
    std::shared_ptr<std::atomic<std::int32_t>> budget_;
    qv::core::AliveFlag alive_;
};

}  // namespace pcshell::world
