#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace qv::core {

namespace protocol {
class Reader;
}

// The quest on the daily quest progress board (0xE9 0xDC). The world session
// offers it these packets only while the own character shows the board.
class DailyQuestBoardState {
public:
    // Constant once published; readers keep the record they copied.
    struct Data {
        std::string name;
        std::int32_t current = 0;
        std::int32_t goal = 0;  // never below `current`
        std::int32_t extra = 0;
        std::int32_t zone = 0;
        bool shown = true;
        std::uint64_t serial = 0;
    };

    // `zone` is the own character's zone. The other 0xDC messages (a second
    // byte of 1 or 2) are left to their own handlers.
    bool accept(int opcode, protocol::Reader& reader, std::int32_t zone);

    std::mutex mutex;  // guards `current`
    std::shared_ptr<const Data> current;
};

}  // namespace qv::core
