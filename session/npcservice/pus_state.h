#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "protocol/feature/send_function.h"

namespace qv::core {

struct StateServices;

// The PUS lists (the "See" list and the contents list) and ESN code results.
class PusState {
public:
    static constexpr double kLongAgo = -10.0;
    static constexpr double kLongerAgo = -100.0;

    struct Entry {
        std::int64_t itemId = 0;
        std::int64_t price = 0;
        std::int32_t count = 0;
        std::string name;
    };

    explicit PusState(SendFunction sendFunction);

    const StateServices* services;
    SendFunction send;
    std::unordered_map<std::int64_t, Entry> seeList;
    std::unordered_map<std::int64_t, Entry> contents;
    std::int64_t category = 0;
    std::int64_t page = 0;
    std::int64_t pageCount = 0;
    std::int64_t balance = 0;
    std::int64_t selectedId = 0;
    std::int64_t contentsId = 0;
    std::string searchText;
    std::uint64_t listRevision = 0;
    std::uint64_t contentsRevision = 0;
    std::uint64_t requestSerial = 0;
    std::uint64_t replySerial = 0;
    double listRequestTime = kLongAgo;
    std::string statusText;
    std::map<std::int64_t, std::int64_t> purchases;
    std::int64_t purchaseId = 0;
    std::int64_t purchaseCount = 0;
    std::int64_t purchasePrice = 0;
    std::int64_t purchaseSerial = 0;
    bool purchasePending = false;
    bool listPending = false;
    double purchaseTime = kLongAgo;
    double codeRequestTime = kLongerAgo;
    double codeReplyTime = kLongerAgo;
    std::string code;
    std::string codeResult;
    std::int64_t codeSerial = 0;
    std::int64_t codeResultKind = 0;
    std::int64_t codeRewardId = 0;
    std::int64_t codeRewardCount = 0;
    std::int64_t codeRewardValue = 0;
    std::int64_t codeAttempts = 0;
    std::vector<std::int64_t> codeRewards;
    double contentsRequestTime = kLongAgo;
    std::recursive_mutex mutex;
};

// Mining and fishing rewards; the item-context reply readers feed it.
struct MiningFishingState {
    std::int32_t kind = 0;
    std::int32_t rewardCount = 0;
    std::int32_t lastRewardKind = 0;
    std::int32_t revision = 0;
    std::uint64_t lastRewardId = 0;
    std::uint64_t lastRewardCount = 0;
    std::uint16_t lastSubcode = 0;
    std::uint64_t rewardsTaken = 0;
    std::uint64_t itemNumber = 0;
    std::uint64_t replySerial = 0;
    std::int32_t lastSlot = -1;
};

}  // namespace qv::core
