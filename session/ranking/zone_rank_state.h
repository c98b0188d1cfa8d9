#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "protocol/feature/send_function.h"

namespace qv::core {

// The zone ranking table; the dispatcher takes `mutex` before the handler.
class ZoneRankState {
public:
    static constexpr double kLongAgo = -9.0;

    struct Row {
        std::int32_t rank = 0;
        std::int32_t characterId = 0;
        std::int32_t classId = 0;
        std::int32_t nation = 0;
        std::int64_t score = 0;
        std::string name;
        std::string clanName;
    };

    // One ranking table; replaced whole, never changed.
    struct Data {
        std::int32_t zone = 0;
        std::uint64_t revision = 0;
        std::vector<Row> rows;
    };

    explicit ZoneRankState(SendFunction sendFunction);

    SendFunction send;
    std::shared_ptr<const Data> current;
    double requestTime = kLongAgo;
    std::uint64_t revision = 0;
    std::recursive_mutex mutex;
    std::uint32_t requestedZone = 0;
};

}  // namespace qv::core
