#pragma once

#include <functional>

#include "core/guarded/guarded.h"

namespace qv::core {

// The demo loop runs the demo world's tasks at once on the calling thread
// instead of posting them to the UI task queue again (test driver command
// "demoloop"). Process-wide; false at start.
void setDemoLoop(bool enabled);
bool demoLoop();

// One task of the demo world executor with the alive flag of its owner.
struct DemoTask {
    AliveFlag alive;
    std::function<void()> task;
};

// Hands a task back to the demo executor, which posts it to the UI task queue.
using DemoRequeue = std::function<void(DemoTask)>;

// The callable the demo executor posts for a requeued task: nothing once the
// owner is gone; the task itself in the demo loop; otherwise the task handed
// back to `requeue`.
std::function<void()> demoRequeueWrapper(DemoTask task, DemoRequeue requeue);

// The same for a scheduled task, except that in the demo loop a failing task
// is logged ("sahte savaş döngüsü: " and the failure) instead of propagated.
std::function<void()> demoScheduleWrapper(DemoTask task, DemoRequeue requeue);

}  // namespace qv::core
