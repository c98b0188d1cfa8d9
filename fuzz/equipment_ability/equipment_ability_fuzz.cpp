#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/errors/protocol_error.h"
#include "protocol/wire/reader.h"
#include "session/inspection/equipment_ability.h"

// The input is the body after the 0x98 opcode. The state waits for the reply
// of player 500, serial 9, named "Arel", so found replies reach the owner check.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qv::core::EquipmentAbility ability(nullptr);
    ability.requestedId = 500;
    ability.requestedSerial = 9;
    ability.requestedName = "Arel";
    ability.replyDeadline = 50.0;
    qv::core::protocol::Reader reader(std::vector<std::uint8_t>(data, data + size));
    try {
        ability.accept(0x98, reader, 10.0);
    } catch (const qv::core::protocol::ProtocolError&) {
    }
    return 0;
}
