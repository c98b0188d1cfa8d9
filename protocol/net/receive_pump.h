#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace qv::core::net {

class Channel;

// The world session's receive thread and its bounded packet queue.
//
// Threads: the receive thread only reads complete packets from the channel
// and queues them (`push`, `fail`); it never touches the session. One world
// executor thread at a time takes them (`take`). `stop` may run on any
// thread, also the receive thread itself (it then does not join). `mutex`
// guards everything but the thread handle and is never held while the
// channel is read or another lock is taken.
class ReceivePump {
public:
    static constexpr std::size_t kMaxPackets = 1024;
    static constexpr std::uint64_t kMaxBytes = 16777216;
    // How long one wait lasts before the stop flag, the channel's
    // cancellation or the caller are looked at again.
    static constexpr std::int64_t kWaitStepMs = 1000;
    static constexpr std::int64_t kReadDeadlineMs = 15000;

    struct Packet {
        std::vector<std::uint8_t> bytes;   // opcode first, framing removed
        std::int64_t arrivalMs = 0;        // steady clock
    };

    // A pump with no thread: packets come through `push` (tests and the
    // receive thread). `channel` may be null; it is only asked whether its
    // operation was cancelled.
    explicit ReceivePump(Channel* channel);
    ReceivePump(const ReceivePump&) = delete;
    ReceivePump& operator=(const ReceivePump&) = delete;
    // Stops and joins (unless run on the receive thread).
    ~ReceivePump();

    // Creates the pump and starts its receive thread on the channel.
    static std::unique_ptr<ReceivePump> start(Channel* channel);

    // Queues one packet, waiting (in one-second steps) while the queue is
    // full. Throws ProtocolError "The world packet exceeds the memory limit."
    // for a packet above kMaxBytes and "Cancelled." when the channel's
    // operation was cancelled while waiting; a packet pushed after `stop` is
    // dropped.
    void push(Packet&& packet);
    // Stores the error that ended the receive thread; raised by the take
    // that finds the queue empty.
    void fail(std::exception_ptr error);
    // The oldest packet, or none after a second without one. Rethrows a
    // stored failure once the queue is empty; after `stop` throws
    // ProtocolError "World packet receiving is closed.".
    std::optional<Packet> take();
    // Sets the stop flag, empties the queue, wakes every waiter and joins the
    // thread unless called on it.
    void stop();

    std::size_t queuedPackets() const;
    std::uint64_t queuedBytes() const;

private:
    void run();
    bool cancelled() const;

    Channel* channel_;
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Packet> queue_;
    std::uint64_t queuedBytes_ = 0;
    bool stopped_ = false;
    std::exception_ptr failure_;
    std::thread thread_;
};

}  // namespace qv::core::net
