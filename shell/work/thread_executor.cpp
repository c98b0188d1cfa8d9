#include "shell/work/thread_executor.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>
#include <utility>

#include "core/diag/clock.h"
#include "core/diag/log.h"

namespace pcshell::world {
namespace {

constexpr const char* kTaskFailed = "Dünya yürütücüsü: ";
constexpr int kWorkers = 2;

// A task that throws is logged and the worker goes on; nothing may end the thread.
void runGuarded(ThreadExecutor::Task& task) {
    try {
        task();
    } catch (const std::exception& error) {
        pc::debugLog(std::string(kTaskFailed) + error.what());
    } catch (...) {
        pc::debugLog(std::string(kTaskFailed) + "?");
    }
}

}  // namespace

ThreadExecutor::ThreadExecutor() : state_(std::make_shared<State>()) {
    for (int i = 0; i < kWorkers; ++i) {
        std::thread worker(&ThreadExecutor::workerLoop, state_);
        {
            std::lock_guard<std::mutex> hold(state_->mutex);
            state_->workers[i] = worker.get_id();
        }
        worker.detach();
    }
}

ThreadExecutor::~ThreadExecutor() {
    shutdown();
    bool onWorker = false;
    {
        std::lock_guard<std::mutex> hold(state_->mutex);
        for (const std::thread::id& worker : state_->workers) onWorker = onWorker || worker == std::this_thread::get_id();
    }
    if (!onWorker) waitStopped(kStopWaitMs);
}

bool ThreadExecutor::execute(Task task) { return schedule(std::move(task), 0) >= 0; }

std::int32_t ThreadExecutor::schedule(Task task, std::int32_t delayMs) {
    std::unique_lock<std::mutex> hold(state_->mutex);
    if (state_->stopping) {
        hold.unlock();
        return -1;  // `task` dies here, outside the lock
    }
    const std::int32_t id = state_->nextId++;
    state_->tasks.emplace(id, std::move(task));
    state_->dueQueue.emplace(pc::nowMs() + std::max(delayMs, std::int32_t{0}), id);  // after equal due times
    state_->wake.notify_one();
    return id;
}

void ThreadExecutor::cancel(std::int32_t id) {
    Task dropped;
    std::lock_guard<std::mutex> hold(state_->mutex);
    const auto found = state_->tasks.find(id);
    if (found == state_->tasks.end()) return;
    dropped = std::move(found->second);
    state_->tasks.erase(found);
}

void ThreadExecutor::shutdown() {
    std::map<std::int32_t, Task> dropped;
    {
        std::lock_guard<std::mutex> hold(state_->mutex);
        state_->stopping = true;
        dropped.swap(state_->tasks);
        state_->dueQueue.clear();
        state_->wake.notify_all();
    }
}

bool ThreadExecutor::waitStopped(std::int32_t ms) {
    std::unique_lock<std::mutex> hold(state_->mutex);
    const auto stopped = [this] { return state_->stopping && state_->exitedWorkers == kWorkers; };
    if (ms <= 0) return stopped();
    return state_->wake.wait_for(hold, std::chrono::milliseconds(ms), stopped);
}

void ThreadExecutor::workerLoop(std::shared_ptr<State> state) {
    std::unique_lock<std::mutex> hold(state->mutex);
    for (;;) {
        if (state->stopping) {
            ++state->exitedWorkers;
            state->wake.notify_all();
            return;  // the unlock comes before the state reference goes
        }
        if (state->dueQueue.empty()) {
            state->wake.wait(hold);
            continue;
        }
        const auto first = state->dueQueue.begin();
        const double now = pc::nowMs();
        if (first->first > now) {
            const auto remaining = static_cast<std::int64_t>(first->first - now);
            state->wake.wait_for(hold, std::chrono::milliseconds(remaining + 1));
            continue;
        }
        const std::int32_t id = first->second;
        state->dueQueue.erase(first);
        const auto found = state->tasks.find(id);
        if (found == state->tasks.end()) continue;  // cancelled
        Task task = std::move(found->second);
        state->tasks.erase(found);
        hold.unlock();
        runGuarded(task);
        task = nullptr;  // its captures die outside the lock too
        hold.lock();
    }
}

}  // namespace pcshell::world
