#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "ui/toolkit/ui_env.h"

namespace qv::core::login::testing {

// A UI thread the test drives by hand: workers are real threads, posted
// steps wait in a queue until the test runs them on its own thread.
class ManualUi {
public:
    ~ManualUi() {
        for (auto& worker : workers_) worker.join();
    }

    ui::UiEnv env(std::string platform = "pc") {
        ui::UiEnv env;
        env.platformName = std::move(platform);
        env.threads.background = [this](ui::UiEnv::Task task) {
            std::lock_guard lock(mutex_);
            workers_.emplace_back(std::move(task));
        };
        env.threads.post = [this](ui::UiEnv::Task task) {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(task));
        };
        env.threads.postDelayed = [this](ui::UiEnv::Task task, std::int32_t milliseconds) {
            std::lock_guard lock(mutex_);
            delayed_.push_back(milliseconds);
            queue_.push_back(std::move(task));
            return static_cast<std::int32_t>(delayed_.size());
        };
        return env;
    }

    // Runs posted steps until the condition holds; false after the time-out.
    bool runUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!condition()) {
            if (!runOne()) {
                if (std::chrono::steady_clock::now() > end) return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        return true;
    }

    // Waits for every worker to end, then runs what they posted.
    void settle() {
        for (;;) {
            std::vector<std::thread> running;
            {
                std::lock_guard lock(mutex_);
                running.swap(workers_);
            }
            if (running.empty()) break;
            for (auto& worker : running) worker.join();
        }
        while (runOne()) {
        }
    }

    std::vector<int> delayedPosts() {
        std::lock_guard lock(mutex_);
        return delayed_;
    }

private:
    bool runOne() {
        ui::UiEnv::Task task;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty()) return false;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        task();
        return true;
    }

    std::mutex mutex_;
    std::vector<std::thread> workers_;
    std::deque<ui::UiEnv::Task> queue_;
    std::vector<int> delayed_;
};

}  // namespace qv::core::login::testing
