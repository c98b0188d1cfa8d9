#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

#include "protocol/opcodes/extended.h"
#include "protocol/opcodes/world.h"

namespace qv::core::protocol {

// Confirms to the server, in small numbered batches, the ids it asked the
// client to acknowledge. Ids wait in `incoming` until the server confirms
// them; an id left unconfirmed is queued and sent once more after a pause,
// and after the second refill nothing more is sent until a confirmation.
class AckBatcher {
public:
    static constexpr std::size_t kMaxIdsPerBatch = 8;
    static constexpr std::int64_t kRefillPauseMs = 3000;
    static constexpr std::int64_t kBatchSpacingMs = 150;
    static constexpr int kMaxRefills = 2;

    // Serves the session with that key from now on, starting afresh.
    void start(std::uint64_t sessionKey, std::uint32_t sessionId);
    void stop();

    // Ids the server asked to acknowledge.
    void add(std::uint32_t id);
    // The server's confirmation: the ids are done and refills start again.
    void confirm(std::span<const std::uint32_t> ids);

    // The next batch packet for that session, or an empty vector when none is
    // due.
    std::vector<std::uint8_t> buildAckBatch(std::uint64_t sessionKey, std::uint8_t subcode, std::int64_t nowMs);
    // The service tick: builds the batch and hands a non-empty one to `send`.
    void queueAckBatch(std::uint64_t sessionKey, std::int64_t nowMs,
                       const std::function<void(const std::vector<std::uint8_t>&)>& send);

    std::uint32_t batchNumber() const;
    int refills() const;

private:
    mutable std::mutex mutex_;
    bool active_ = false;
    std::uint64_t key_ = 0;
    std::uint32_t sessionId_ = 0;
    std::vector<std::uint32_t> incoming_;
    std::deque<std::uint32_t> queue_;
    std::int64_t lastSendMs_ = 0;
    int refills_ = 0;
    std::uint32_t batchNumber_ = 0;
};

}  // namespace qv::core::protocol
