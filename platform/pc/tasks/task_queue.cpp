#include "platform/pc/tasks/task_queue.h"

#include <cmath>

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
        if (delayMs <= 0 && (inOrder_.empty() || inOrder_.back().due <= due)) {
            inOrder_.push_back(Entry{due, id, false, std::move(task)});
        } else {
            // After every entry with the same due time.
            outOfOrderIds_.emplace(id, outOfOrder_.emplace(due, Entry{due, id, false, std::move(task)}));
        }
        if (std::this_thread::get_id() != owner_) wake = wake_;
    }
    if (wake) wake();
    return id;
}

TaskQueue::Entry* TaskQueue::earliest(bool& inOrder) {
    Entry* first = inOrder_.empty() ? nullptr : &inOrder_.front();
    Entry* second = outOfOrder_.empty() ? nullptr : &outOfOrder_.begin()->second;
    inOrder = second == nullptr ||
              (first != nullptr && (first->due < second->due || (first->due == second->due && first->id < second->id)));
    return inOrder ? first : second;
}

void TaskQueue::popEarliest(bool inOrder) {
    if (inOrder) {
        inOrder_.pop_front();
    } else {
        outOfOrderIds_.erase(outOfOrder_.begin()->second.id);
        outOfOrder_.erase(outOfOrder_.begin());
    }
}

TaskQueue::Entry* TaskQueue::find(std::int32_t id) {
    // The queue is ordered by id as well: a binary search finds the entry.
    const auto at = std::lower_bound(inOrder_.begin(), inOrder_.end(), id,
                                     [](const Entry& entry, std::int32_t wanted) { return entry.id < wanted; });
    if (at != inOrder_.end() && at->id == id) return &*at;
    const auto indexed = outOfOrderIds_.find(id);
    return indexed == outOfOrderIds_.end() ? nullptr : &indexed->second->second;
}

void TaskQueue::runDue(std::int32_t limit) {
    double now = clock_();
    for (std::int32_t pass = 0; pass < limit; ++pass) {
        std::function<void()> task;
        bool cancelled = false;
        {
            std::lock_guard<std::mutex> hold(mutex_);
            bool inOrder = false;
            Entry* entry = earliest(inOrder);
            if (entry == nullptr) return;
            if (entry->due > now) {
                // Tasks posted while this runs are due from their post on.
                now = clock_();
                if (entry->due > now) return;
            }
            cancelled = entry->cancelled;
            task = std::move(entry->task);
            popEarliest(inOrder);
        }
        if (cancelled) continue;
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
        Entry* entry = find(id);
        if (entry == nullptr || entry->cancelled) return;
        entry->cancelled = true;
        dropped = std::move(entry->task);
    }
    // `dropped` dies here, outside the lock: its captures may post or cancel.
}

bool TaskQueue::discardAll() {
    std::deque<Entry> inOrder;
    std::multimap<double, Entry> outOfOrder;
    {
        std::lock_guard<std::mutex> hold(mutex_);
        inOrder.swap(inOrder_);
        outOfOrder.swap(outOfOrder_);
        outOfOrderIds_.clear();
    }
    // The tasks die outside the lock: their captures may post or cancel.
    return !inOrder.empty() || !outOfOrder.empty();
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
    bool inOrder = false;
    Entry* entry = earliest(inOrder);
    // A cancelled entry's task is gone already; dropping it frees no capture here.
    while (entry != nullptr && entry->cancelled) {
        popEarliest(inOrder);
        entry = earliest(inOrder);
    }
    if (entry == nullptr) return -1;
    const double remaining = entry->due - clock_();
    if (remaining <= 0.0) return 0;
    if (remaining >= 2147483647.0) return 2147483647;
    // Rounded up: a wait of 0 would only spin until the task comes due.
    return static_cast<std::int32_t>(std::ceil(remaining));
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
