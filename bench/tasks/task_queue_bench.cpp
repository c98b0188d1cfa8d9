// The UI task queue under a flood: 1,000,000 zero-delay posts from 4 threads,
// then runDue on one thread until the queue is empty, against a
// mutex-guarded std::deque<std::function<void()>> doing the same in the same
// run (goal: at least 0.3x its throughput). The queue's due tree and id map
// cost something; a wake per owner-thread post or a scan per task would cost
// far more.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/support/best_times.h"
#include "core/diag/log.h"
#include "platform/pc/tasks/task_queue.h"

namespace {

constexpr int kThreads = 4;
constexpr int kPosts = 1'000'000;
constexpr int kRepetitions = 5;
constexpr const char* kQueueName = "TaskQueuePostAndRun";
constexpr const char* kDequeName = "MutexDequePostAndRun";

template <class Post>
void postFromThreads(Post post) {
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&post] {
            for (int i = 0; i < kPosts / kThreads; ++i) post();
        });
    }
    for (std::thread& poster : posters) poster.join();
}

void TaskQueuePostAndRun(benchmark::State& state) {
    long ran = 0;
    for (auto _ : state) {
        pcshell::TaskQueue queue;  // owned by this thread: posts from the others would wake a window
        postFromThreads([&] { queue.post([&ran] { ++ran; }, 0); });
        while (queue.msUntilNextDue() == 0) queue.runDue(256);
    }
    benchmark::DoNotOptimize(ran);
    state.SetItemsProcessed(state.iterations() * kPosts);
}

void MutexDequePostAndRun(benchmark::State& state) {
    long ran = 0;
    for (auto _ : state) {
        std::mutex mutex;
        std::deque<std::function<void()>> tasks;
        postFromThreads([&] {
            std::lock_guard<std::mutex> hold(mutex);
            tasks.emplace_back([&ran] { ++ran; });
        });
        for (;;) {
            std::function<void()> task;
            {
                std::lock_guard<std::mutex> hold(mutex);
                if (tasks.empty()) break;
                task = std::move(tasks.front());
                tasks.pop_front();
            }
            task();
        }
    }
    benchmark::DoNotOptimize(ran);
    state.SetItemsProcessed(state.iterations() * kPosts);
}

}  // namespace

int main(int argc, char** argv) {
    pc::setDebuggerOutput(false);
    benchmark::RegisterBenchmark(kQueueName, TaskQueuePostAndRun)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kDequeName, MutexDequePostAndRun)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);
    qv::bench::BestTimes times;
    if (!qv::bench::runInterleaved(argc, argv, times)) return 1;
    const double queue = times.best(kQueueName);
    const double deque = times.best(kDequeName);
    if (queue > 0 && deque > 0) {
        std::printf("task queue throughput / mutex deque throughput = %.2fx (goal >= 0.3; best of runs: %.1f ms vs %.1f ms)\n",
                    deque / queue, queue, deque);
    }
    benchmark::Shutdown();
    return 0;
}
