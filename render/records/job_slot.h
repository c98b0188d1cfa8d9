#pragma once

#include <atomic>
#include <cstdint>
#include <future>
#include <memory>

namespace qv::render {

// Hands a result to a promise that the owner may already have abandoned; a
// promise is satisfied once, by whichever side comes first.
template <typename Result>
void deliver(std::promise<Result>& promise, Result&& value) {
    try {
        promise.set_value(std::move(value));
    } catch (const std::future_error&) {
    }
}

// An owner's slot for one background job. The task holds its own shared
// reference to the job record and to the promise, so the owner never waits
// for it: stopping raises the job's cancel byte, abandoning breaks the
// promise (a side waiting on the future gets std::future_errc::broken_promise)
// and drops the owner's references. The future is a plain promise's future,
// whose destruction does not wait for the task.
template <typename Job, typename Result>
struct JobSlot {
    std::shared_ptr<Job> job;
    std::shared_ptr<std::promise<Result>> promise;
    std::future<Result> result;
    bool futureTaken = false;

    // Arms a new job record and promise; the caller hands both to the task.
    void arm() {
        job = std::make_shared<Job>();
        promise = std::make_shared<std::promise<Result>>();
        result = promise->get_future();
        futureTaken = true;
    }
    bool pending() const { return result.valid(); }
    bool ready() const {
        return result.valid() && result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }
    void cancel() {
        if (job) job->cancel.exchange(1);
    }
    // Breaks a promise that has no result yet; a delivered one is left alone.
    void abandon() {
        if (promise) {
            try {
                promise->set_exception(std::make_exception_ptr(std::future_error(std::future_errc::broken_promise)));
            } catch (const std::future_error&) {
            }
        }
        promise.reset();
    }
    void release() {
        job.reset();
        result = std::future<Result>();
        futureTaken = false;
    }
};

}  // namespace qv::render
