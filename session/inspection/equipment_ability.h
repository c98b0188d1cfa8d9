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

// The equipment inspection of another player: the request in flight and the
// last reply that answered it, published whole for the inspection view.
class EquipmentAbility {
public:
    static constexpr std::size_t kSlotTable = 54;
    static constexpr std::size_t kMaxBuffs = 64;

    struct InspectSlot {
        std::int64_t itemId = 0;
        std::int64_t valueA = 0;
        std::int32_t durability = 0;
        bool present = false;
        std::int32_t level = 0;
    };

    struct Stat {
        std::uint16_t base = 0;
        std::int16_t bonus = 0;
    };

    struct Data {
        std::uint32_t playerId = 0;
        std::uint32_t serial = 0;
        std::uint32_t valueA = 0;
        std::string name;   // server bytes
        std::array<std::int32_t, 5> appearance{};
        std::uint8_t valueB = 0;
        std::array<std::uint32_t, 4> valuesC{};
        std::array<Stat, 5> stats{};
        std::array<std::uint16_t, 6> resistances{};
        // Indexed by slot number; only 0-13 and 42-50 are ever filled.
        std::array<InspectSlot, kSlotTable> slots{};
        std::vector<std::uint32_t> buffs;   // server order, unique, never 0
    };

    explicit EquipmentAbility(SendFunction sendFunction);

    // Takes opcode 0x98 packets whose next byte is 0x07; reads nothing and
    // returns false for every other packet. A malformed reply throws
    // ProtocolError (code 0) and changes nothing; a reply that does not answer
    // the request in flight is consumed and ignored.
    bool accept(int opcode, protocol::Reader& reader, double serverTime);

    std::mutex mutex;
    SendFunction send;
    std::uint32_t requestedId = 0;
    std::int32_t requestedSerial = -1;
    std::int32_t revision = 0;
    double replyDeadline = 0.0;   // server seconds; 0 while nothing is pending
    std::string requestedName;
    std::string statusText;
    std::shared_ptr<const Data> current;
};

}  // namespace qv::core
