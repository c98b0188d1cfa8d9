#include "render/actors/decode_pool.h"

#include <algorithm>
#include <atomic>

#include "render/logprint/log_print.h"

namespace qv::render {

DecodePool::DecodePool(unsigned threads) {
    workers_.reserve(std::max(1u, threads));
    for (unsigned i = 0; i < std::max(1u, threads); ++i) workers_.emplace_back([this] { work(); });
}

DecodePool::~DecodePool() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> guard(lock_);
        stopping_ = true;
        dropped.swap(queue_);
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    // Destroying the tasks outside the lock breaks their promises.
    dropped.clear();
}

namespace {

std::atomic<DecodePool*> sharedPool{nullptr};

}  // namespace

DecodePool& DecodePool::shared() {
    static DecodePool pool(std::max(1u, std::thread::hardware_concurrency()));
    sharedPool.store(&pool, std::memory_order_release);
    return pool;
}

void DecodePool::drainShared() {
    if (DecodePool* pool = sharedPool.load(std::memory_order_acquire)) pool->drain();
}

void DecodePool::enqueue(std::function<void()> task) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        queue_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void DecodePool::drain() {
    std::unique_lock<std::mutex> guard(lock_);
    idle_.wait(guard, [this] { return queue_.empty() && running_ == 0; });
}

void DecodePool::work() {
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
        wake_.wait(guard, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping
        std::function<void()> task = std::move(queue_.front());
        queue_.pop_front();
        ++running_;
        guard.unlock();
        // A packaged task stores its own exceptions; anything else is logged
        // so that a worker never dies.
        try {
            task();
        } catch (const std::exception& e) {
            pcshell::logPrint(4, "RiveDARozeviz", "DECODE_POOL_ERROR %s", e.what());
        }
        task = nullptr;
        guard.lock();
        --running_;
        if (queue_.empty() && running_ == 0) idle_.notify_all();
    }
}

}  // namespace qv::render
