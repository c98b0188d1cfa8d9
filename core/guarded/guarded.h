#pragma once

#include <atomic>
#include <functional>
#include <memory>

namespace qv::core {

// True while the owner of the work lives; the owner stores false when it goes
// away. Read without a lock.
using AliveFlag = std::shared_ptr<std::atomic<bool>>;

// Wraps `fn` so that it runs only while `token` says its owner is alive. A
// work item already running is not interrupted. An empty `fn` is reported
// and skipped.
std::function<void()> guarded(const AliveFlag& token, std::function<void()> fn);

}  // namespace qv::core
