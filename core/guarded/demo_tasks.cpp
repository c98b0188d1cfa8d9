#include "core/guarded/demo_tasks.h"

#include <atomic>
#include <exception>
#include <string>

#include "core/diag/log.h"

namespace qv::core {
namespace {

constexpr const char* kDemoLoopFailure = "sahte savaş döngüsü: ";

std::atomic<bool> demoLoopFlag{false};

bool ownerAlive(const DemoTask& task) { return task.alive != nullptr && task.alive->load(); }

void handBack(const DemoTask& task, const DemoRequeue& requeue) {
    if (!requeue) {
        reportEmptyCallback("DemoExecutor requeue");
        return;
    }
    requeue(DemoTask{task.alive, task.task});
}

}  // namespace

void setDemoLoop(bool enabled) { demoLoopFlag.store(enabled); }
bool demoLoop() { return demoLoopFlag.load(); }

std::function<void()> demoRequeueWrapper(DemoTask task, DemoRequeue requeue) {
    return [task = std::move(task), requeue = std::move(requeue)] {
        if (!ownerAlive(task)) return;
        if (!demoLoop()) {
            handBack(task, requeue);
            return;
        }
        // The UI task queue that runs this does not expect a throw, so an
        // empty task is reported and skipped rather than thrown.
        if (!task.task) {
            reportEmptyCallback("DemoExecutor requeued task");
            return;
        }
        task.task();
    };
}

std::function<void()> demoScheduleWrapper(DemoTask task, DemoRequeue requeue) {
    return [task = std::move(task), requeue = std::move(requeue)] {
        if (!ownerAlive(task)) return;
        if (!demoLoop()) {
            handBack(task, requeue);
            return;
        }
        try {
            task.task();
        } catch (const std::exception& failure) {
            pc::debugLog(std::string(kDemoLoopFailure) + failure.what());
        }
    };
}

}  // namespace qv::core
