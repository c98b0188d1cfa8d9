#include "protocol/feature/arena_target.h"

#include "core/errors/protocol_error.h"
#include "protocol/wire/reader.h"

namespace qv::core::protocol {
namespace {

constexpr std::uint8_t kMaxKind = 2;
constexpr std::uint16_t kMaxTenths = 2560;
constexpr float kTenths = 10.0f;

}  // namespace

void readArenaTarget(Reader& reader, std::uint8_t kind, std::vector<ArenaTarget>& targets) {
    const std::uint16_t x = reader.u16();
    const std::uint16_t z = reader.u16();
    if (kind > kMaxKind || x > kMaxTenths || z > kMaxTenths) {
        throw ProtocolError("Invalid Redod Ozera target", ProtocolError::kMalformed);
    }
    targets.push_back(ArenaTarget{kind, x / kTenths, z / kTenths});
}

}  // namespace qv::core::protocol
