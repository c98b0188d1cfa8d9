#include "platform/pc/tasks/task_queue.h"

#include "core/diag/clock.h"
#include "core/diag/log.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

namespace pcshell {

TaskQueue::TaskQueue(Clock clock)
    : clock_(clock ? std::move(clock) : Clock(&pc::nowMs)), owner_(std::this_thread::get_id()) {}

double TaskQueue::now() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return clock_();
}

void TaskQueue::setClock(Clock clock) {
    std::lock_guard<std::mutex> hold(mutex_);
    clock_ = clock ? std::move(clock) : Clock(&pc::nowMs);
}

std::int32_t TaskQueue::post(std::function<void()> task, std::int32_t delayMs) {
    std::function<void()> wake;
    std::int32_t id = 0;
    {
        std::lock_guard<std::mutex> hold(mutex_);
        const double due = clock_() + static_cast<double>(std::max(delayMs, std::int32_t{0}));
        id = nextId_++;
        tasks_[id] = std::move(task);
        due_.emplace(due, id);  // after every entry with the same due time
        if (std::this_thread::get_id() != owner_) wake = wake_;
    }
    if (wake) wake();
    return id;
}

void TaskQueue::runDue(std::int32_t limit) {
    for (std::int32_t pass = 0; pass < limit; ++pass) {
        std::function<void()> task;
        {
            std::lock_guard<std::mutex> hold(mutex_);
            if (due_.empty() || due_.begin()->first > clock_()) return;
            const std::int32_t id = due_.begin()->second;
            due_.erase(due_.begin());
            const auto found = tasks_.find(id);
            if (found == tasks_.end()) continue;
            task = std::move(found->second);
            tasks_.erase(found);
        }
        if (!task) {
            qv::core::reportEmptyCallback("pcshell::TaskQueue::runDue");
            continue;
        }
        try {
            task();
        } catch (const std::exception& error) {
            pc::debugLog(std::string("UI görevi hata verdi: ") + error.what());
        } catch (...) {
            pc::debugLog("UI görevi hata verdi: ?");
        }
    }
}

void TaskQueue::cancel(std::int32_t id) {
    std::function<void()> dropped;
    {
        std::lock_guard<std::mutex> hold(mutex_);
        const auto found = tasks_.find(id);
        if (found == tasks_.end()) return;
        dropped = std::move(found->second);
        tasks_.erase(found);
    }
    // `dropped` dies here, outside the lock: its captures may post or cancel.
}

bool TaskQueue::discardAll() {
    std::unordered_map<std::int32_t, std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> hold(mutex_);
        dropped.swap(tasks_);
        due_.clear();
    }
    // The tasks die outside the lock: their captures may post or cancel.
    return !dropped.empty();
}

void TaskQueue::clear() { discardAll(); }

void TaskQueue::drain() {
    // A task whose captures post again while they die is removed by the next
    // pass; a queue that keeps refilling itself is given up on after eight.
    for (int pass = 0; pass < 8 && discardAll(); ++pass) {
    }
}

std::int32_t TaskQueue::msUntilNextDue() {
    std::lock_guard<std::mutex> hold(mutex_);
    while (!due_.empty() && tasks_.find(due_.begin()->second) == tasks_.end()) due_.erase(due_.begin());
    if (due_.empty()) return -1;
    const double remaining = due_.begin()->first - clock_();
    if (remaining <= 0.0) return 0;
    if (remaining >= 2147483647.0) return 2147483647;
    return static_cast<std::int32_t>(remaining);
}

void TaskQueue::makeCallerOwner() {
    std::lock_guard<std::mutex> hold(mutex_);
    owner_ = std::this_thread::get_id();
}

void TaskQueue::setWakeHook(std::function<void()> wake) {
    std::lock_guard<std::mutex> hold(mutex_);
    wake_ = std::move(wake);
}

bool TaskQueue::onOwnerThread() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return std::this_thread::get_id() == owner_;
}

TaskQueue& uiThreadRegistry() {
    static TaskQueue queue;
    return queue;
}

}  // namespace pcshell
