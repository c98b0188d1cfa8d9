#include "core/guarded/serial_task_queue.h"

#include <exception>

#include "core/diag/log.h"

namespace qv::core {

SerialTaskQueue::SerialTaskQueue(std::string name) : name_(std::move(name)) {}

void SerialTaskQueue::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void SerialTaskQueue::requestStop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
}

void SerialTaskQueue::run() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || !tasks_.empty(); });
            if (tasks_.empty()) return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // Nothing may escape a thread body: a failing task is logged and the
        // next one runs.
        if (!task) {
            reportEmptyCallback(name_.c_str());
            continue;
        }
        try {
            task();
        } catch (const std::exception& failure) {
            pc::debugLog(name_ + ": " + failure.what());
        } catch (...) {
            pc::debugLog(name_ + ": unknown failure");
        }
    }
}

}  // namespace qv::core
