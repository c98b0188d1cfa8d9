#pragma once

// The shape shared by the world prefetch and the zone warm-up: a state record
// shared by one owning thread and its reader threads, and a handle that owns
// the owning thread. Destroying the handle (or stopReaderThread) raises the
// state's stop flag and joins the owning thread, which joins its readers
// first, so no reader outlives its handle.

#include <atomic>
#include <memory>
#include <thread>
#include <utility>

namespace m3 {

// The first member of every reader pool's state.
struct ReaderPoolState {
    std::atomic<bool> stop{false};

    bool stopped() const { return stop.load(std::memory_order_acquire); }
};

template <typename State>
class ReaderThreadHandle {
public:
    ReaderThreadHandle() = default;
    ReaderThreadHandle(std::shared_ptr<State> state, std::thread thread)
        : state_(std::move(state)), thread_(std::move(thread)) {}
    ReaderThreadHandle(ReaderThreadHandle&& other) noexcept = default;
    ReaderThreadHandle& operator=(ReaderThreadHandle&& other) noexcept {
        if (this != &other) {
            stop();
            state_ = std::move(other.state_);
            thread_ = std::move(other.thread_);
        }
        return *this;
    }
    ~ReaderThreadHandle() { stop(); }

    explicit operator bool() const { return state_ != nullptr; }
    const State& state() const { return *state_; }

    // Raises the stop flag, joins the owning thread and releases the state;
    // an empty handle stays empty. Called on the owning thread itself it
    // cannot wait for its own end: the thread is let go and keeps its share
    // of the state.
    void stop() noexcept {
        if (state_) state_->stop.exchange(true, std::memory_order_acq_rel);
        if (thread_.joinable()) {
            if (thread_.get_id() == std::this_thread::get_id()) {
                thread_.detach();
            } else {
                thread_.join();
            }
        }
        state_.reset();
    }

private:
    std::shared_ptr<State> state_;
    std::thread thread_;
};

template <typename State>
void stopReaderThread(ReaderThreadHandle<State>& handle) noexcept {
    handle.stop();
}

}  // namespace m3
