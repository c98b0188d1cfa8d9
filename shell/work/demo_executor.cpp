#include "shell/work/demo_executor.h"

#include <utility>

#include "platform/pc/tasks/task_queue.h"

namespace pcshell::world {
namespace {

// Work scheduled while the demo loop is off comes back here and waits in
// steps of 100 ms; each step is a new task with a new id.
qv::core::DemoRequeue requeueOn(TaskQueue& queue) {
    return [&queue](qv::core::DemoTask task) {
        queue.post(qv::core::demoRequeueWrapper(std::move(task), requeueOn(queue)), DemoExecutor::kRequeueDelayMs);
    };
}

}  // namespace

DemoExecutor::DemoExecutor(TaskQueue* queue)
    : queue_(queue != nullptr ? *queue : uiThreadRegistry()),
      budget_(std::make_shared<std::atomic<std::int32_t>>(1)),
      alive_(std::make_shared<std::atomic<bool>>(true)) {}

DemoExecutor::~DemoExecutor() { shutdown(); }

bool DemoExecutor::execute(Task task) {
    if (budget_->fetch_sub(1) <= 0) return false;
    queue_.post(qv::core::guarded(alive_, std::move(task)), 0);
    return true;
}

std::int32_t DemoExecutor::schedule(Task task, std::int32_t delayMs) {
    if (!alive_->load()) return -1;
    return queue_.post(qv::core::demoScheduleWrapper({alive_, std::move(task)}, requeueOn(queue_)), delayMs);
}

void DemoExecutor::cancel(std::int32_t id) { queue_.cancel(id); }

void DemoExecutor::shutdown() {
    budget_->exchange(0);
    alive_->exchange(false);
}

bool DemoExecutor::waitStopped(std::int32_t /*ms*/) { return true; }

}  // namespace pcshell::world
