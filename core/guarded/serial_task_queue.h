#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

namespace qv::core {

// Tasks run one at a time, in the order posted, on one thread that calls
// `run` (the loot-save broker's thread). A stop request lets the tasks
// already queued run first.
class SerialTaskQueue {
public:
    explicit SerialTaskQueue(std::string name);

    void post(std::function<void()> task);
    void requestStop();

    // The thread body: returns once stop was requested and the queue is
    // empty. A task that throws is logged and the loop goes on; an empty task
    // is reported and skipped.
    void run();

private:
    std::string name_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::deque<std::function<void()>> tasks_;
};

}  // namespace qv::core
