#pragma once

#include <array>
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

// The FGW event ranking for the event panel: two ranking tables and two
// totals, published as one immutable record while board 84 is the one
// requested. Every field is guarded by `mutex`.
class FgwRankState {
public:
    static constexpr std::uint8_t kRankingMarker = 2;
    static constexpr std::int32_t kFgwBoard = 84;
    static constexpr std::uint16_t kMaxRows = 50;
    static constexpr std::size_t kMaxTextBytes = 128;

    struct Row {
        std::string name;         // UTF-8
        std::string secondName;   // UTF-8
        std::uint8_t kind = 0;
        std::uint16_t valueA = 0;
        std::uint16_t valueB = 0;
        std::uint32_t score = 0;
    };

    struct Data {
        std::array<std::vector<Row>, 2> tables;
        std::uint32_t totalA = 0;
        std::uint32_t totalB = 0;
        std::int32_t board = 0;
        std::int32_t serial = 0;
    };

    explicit FgwRankState(SendFunction sendFunction);

    // Takes 0x80 packets whose next byte is 2 (the reader stands after the
    // opcode). A malformed ranking throws protocol::ProtocolError (code 0)
    // and leaves `data` and `serial` as they were.
    bool accept(int opcode, protocol::Reader& reader);

    SendFunction send;
    std::shared_ptr<const Data> data;
    double lastRequestAt = -9.0;
    std::int32_t board = 0;
    std::int32_t serial = 0;
    // The zone the ranking was shown in; another zone drops `data`.
    std::int32_t zone = 0;
    mutable std::recursive_mutex mutex;
};

}  // namespace qv::core
