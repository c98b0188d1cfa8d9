#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "protocol/feature/send_function.h"

namespace qv::core {

namespace protocol {
class Reader;
}

// The last daily ranking list the server sent (0xC2 0x01).
class DailyRankState {
public:
    static constexpr double kLongAgo = -9.0;

    // Constant once published; replaced whole by the next list.
    struct Data {
        std::int32_t type = -1;  // 0 to 8 except 7
        std::int32_t serial = 0;
        std::uint32_t valueA = 0;
        std::uint32_t valueB = 0;
        bool hasValueB = true;  // type 5 lists carry no second value
        std::vector<std::string> rows;
    };

    explicit DailyRankState(SendFunction sendFunction);

    bool accept(int opcode, protocol::Reader& reader);

    SendFunction send;
    std::shared_ptr<const Data> current;
    double requestTime = kLongAgo;
    std::int32_t requestedType = -1;  // -1: no list awaited
    std::int32_t serialCounter = 0;
    std::recursive_mutex mutex;
};

}  // namespace qv::core
