#include "protocol/net/receive_pump.h"

#include <chrono>

#include "core/diag/clock.h"
#include "core/diag/log.h"
#include "core/errors/protocol_error.h"
#include "protocol/net/channel.h"
#include "protocol/net/operation.h"

namespace qv::core::net {
namespace {

using protocol::ProtocolError;

constexpr const char* kTooLarge = "The world packet exceeds the memory limit.";
constexpr const char* kCancelled = "Cancelled.";
constexpr const char* kClosed = "World packet receiving is closed.";

}  // namespace

ReceivePump::ReceivePump(Channel* channel) : channel_(channel) {}

ReceivePump::~ReceivePump() {
    stop();
}

std::unique_ptr<ReceivePump> ReceivePump::start(Channel* channel) {
    auto pump = std::make_unique<ReceivePump>(channel);
    pump->thread_ = std::thread([raw = pump.get()] { raw->run(); });
    return pump;
}

void ReceivePump::run() {
    try {
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                if (stopped_) return;
            }
            std::optional<std::vector<std::uint8_t>> bytes =
                channel_->waitPacket(steadyMillis() + kReadDeadlineMs, true);
            if (!bytes) continue;
            push(Packet{std::move(*bytes), steadyMillis()});
        }
    } catch (...) {
        fail(std::current_exception());
    }
}

bool ReceivePump::cancelled() const {
    return channel_ != nullptr && channel_->operation() && channel_->operation()->isCancelled();
}

void ReceivePump::push(Packet&& packet) {
    const std::uint64_t size = packet.bytes.size();
    if (size > kMaxBytes) throw ProtocolError(kTooLarge, ProtocolError::kMalformed);
    std::unique_lock lock(mutex_);
    while (!stopped_) {
        if (queue_.size() < kMaxPackets && queuedBytes_ + size <= kMaxBytes) break;
        ready_.wait_for(lock, std::chrono::milliseconds(kWaitStepMs));
        if (!stopped_ && cancelled()) throw ProtocolError(kCancelled, ProtocolError::kMalformed);
    }
    if (stopped_) return;
    queuedBytes_ += size;
    queue_.push_back(std::move(packet));
    ready_.notify_all();
}

void ReceivePump::fail(std::exception_ptr error) {
    std::lock_guard lock(mutex_);
    if (!stopped_) failure_ = std::move(error);
    ready_.notify_all();
}

std::optional<ReceivePump::Packet> ReceivePump::take() {
    std::unique_lock lock(mutex_);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitStepMs);
    while (queue_.empty() && !failure_ && !stopped_) {
        if (ready_.wait_until(lock, until) == std::cv_status::timeout && queue_.empty()) break;
    }
    if (stopped_) throw ProtocolError(kClosed, ProtocolError::kMalformed);
    if (queue_.empty()) {
        if (failure_) std::rethrow_exception(failure_);
        return std::nullopt;
    }
    Packet packet = std::move(queue_.front());
    queue_.pop_front();
    queuedBytes_ -= packet.bytes.size();
    ready_.notify_all();
    return packet;
}

void ReceivePump::stop() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        queue_.clear();
        queuedBytes_ = 0;
        ready_.notify_all();
    }
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) {
        thread_.join();
    } else if (thread_.joinable()) {
        // The receive thread ends the pump itself; it cannot join itself.
        thread_.detach();
    }
}

std::size_t ReceivePump::queuedPackets() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

std::uint64_t ReceivePump::queuedBytes() const {
    std::lock_guard lock(mutex_);
    return queuedBytes_;
}

}  // namespace qv::core::net
