#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "protocol/feature/send_function.h"

namespace qv::core {

namespace protocol {
class Reader;
}

struct CastleSiegeScoreRow {
    std::int32_t idA = 0;
    std::int32_t idB = 0;
    std::string name;              // UTF-8
    std::int32_t score = 0;
    std::int32_t secondScore = 0;  // 0 in live tables
    std::int32_t flag = 0;
};

// The castle siege war score table, kept only for the siege zone it was
// filled in. A final table stays until a refresh is asked for.
class CastleSiegeScoreState {
public:
    static constexpr int kSiegeZone = 30;
    static constexpr std::size_t kMaxRows = 50;

    explicit CastleSiegeScoreState(SendFunction sendFunction);

    // Takes 0x6D score tables (marker 5, kind 2 live or 3 final); other
    // packets are left unread. `zone` is the own character's zone.
    bool accept(int opcode, protocol::Reader& reader, std::int32_t zone);

    // Forgets the table when the character is in another zone than the one
    // it was filled in. Callers hold `mutex`.
    void resetForZone(std::int32_t newZone);

    SendFunction send;
    mutable std::mutex mutex;
    std::vector<CastleSiegeScoreRow> rows;
    std::int32_t zone = -1;
    std::int32_t revision = 0;
    std::int32_t tableRevision = 0;
    bool refreshRequested = false;
    bool loaded = false;
    bool final = false;
};

}  // namespace qv::core
