#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "protocol/feature/send_function.h"

namespace qv::core {

// The king system: election, treasury, notices and schedule of the nation.
class KingState {
public:
    // What the king panels ask the state for.
    enum class Request : std::int32_t {
        kBoard = 0,
        kPoll = 1,
        kNotice = 2,
        kSchedule = 3,
        kElectionNpc = 4,
        kTreasury = 5,
    };

    struct Board {
        std::int64_t kingId = 0;
        std::int64_t nation = 0;
        std::int64_t termStart = 0;
        std::int64_t termEnd = 0;
        std::int64_t taxRate = 0;
        std::int64_t approval = 0;
        std::int64_t revision = 0;
        std::string kingName;
    };

    struct Candidate {
        std::int32_t characterId = 0;
        std::int32_t votes = 0;
        std::string name;
    };

    struct Poll {
        std::int32_t phase = 0;
        std::int32_t ownVote = -1;
        std::vector<Candidate> candidates;
    };

    struct Notice {
        std::uint64_t postedAt = 0;
        std::string title;
        std::string text;
    };

    struct Schedule {
        std::int64_t nominationStart = 0;
        std::int64_t votingStart = 0;
        std::int64_t votingEnd = 0;
    };

    struct ElectionNpc {
        std::int32_t npcId = 0;
        std::int32_t zone = 0;
        float x = 0.0f;
        float z = 0.0f;
    };

    struct Treasury {
        std::int64_t balance = 0;
        std::int64_t taxIncome = 0;
        std::int64_t lastWithdrawal = 0;
    };

    explicit KingState(SendFunction sendFunction);

    SendFunction send;
    // Filled in this order by the handler.
    std::shared_ptr<const Board> board;
    std::shared_ptr<const Poll> poll;
    std::shared_ptr<const Notice> notice;
    std::shared_ptr<const Schedule> schedule;
    std::shared_ptr<const ElectionNpc> electionNpc;
    std::shared_ptr<const Treasury> treasury;
    std::string statusText;
    std::uint32_t revision = 0;
    std::int32_t pendingRequest = 0;
    double requestTime = 0.0;
    std::recursive_mutex mutex;
};

}  // namespace qv::core
