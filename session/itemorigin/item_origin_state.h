#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qv::core {

struct ItemOriginOwner;

// One origin row of a reply being assembled.
struct ItemOriginRow {
    std::int32_t itemId = 0;
    std::int64_t serial = 0;
    std::string firstText;
    std::string secondText;
};

// The negotiation and request cycle of the server's item origin service.
struct ItemOriginState {
    static constexpr std::int32_t kStopped = 3;
    static constexpr const char* kRequestLimitText = "Item origin request limit reached; reconnect to retry.";

    ItemOriginState();

    std::int32_t status = 0;   // 0 not negotiated, 1 enable requested, 2 enabled, 3 stopped
    std::string statusText;
    std::uint64_t staleReplies = 0;
    std::uint64_t completedReplies = 0;
    std::uint64_t slowReplies = 0;
    std::int64_t maxLatencyMs = 0;
    bool pending = false;
    // The reply being assembled.
    std::uint64_t pendingReplyId = 0;
    std::int64_t pendingGeneration = 0;
    std::uint32_t pendingRequestId = 0;
    std::int32_t pagesReceived = 0;
    std::int32_t pageCount = 0;
    std::int32_t pendingTotal = 0;
    double firstPageTime = 0.0;
    std::vector<ItemOriginRow> rows;
    std::shared_ptr<ItemOriginOwner> owner;
    // The character the state is bound to.
    std::int64_t zone = -1;
    std::int64_t characterId = -1;
    std::string characterName;
    // Wraps to the all-ones value after the last request id the service takes.
    std::uint32_t requestCount = 0;
    std::uint32_t activeRequestId = 0;
    std::uint64_t lastReplyId = 0;
    std::uint64_t staleRequestId = 0;
    std::uint64_t staleZone = 0;
    std::uint64_t expectedZone = 0;
    std::uint64_t staleLatencyMs = 0;
    double enableRequestTime = 0.0;
    double requestTime = 0.0;
    double lastSendTime = 0.0;
    bool armed = false;        // a new request should be sent
    bool requestSent = false;
    bool enabled = false;

    // Starts a new request cycle: every record made so far turns stale.
    void reset();

private:
    void clearPending();
};

}  // namespace qv::core
