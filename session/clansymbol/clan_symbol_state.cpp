#include "session/clansymbol/clan_symbol_state.h"

#include <utility>

#include "core/errors/protocol_error.h"
#include "protocol/opcodes/families.h"
#include "protocol/opcodes/world.h"
#include "protocol/wire/reader.h"

namespace qv::core {
namespace {

constexpr std::uint16_t kLayoutVersion = 1;
constexpr std::uint16_t kFirstFormat = 1;
constexpr std::uint16_t kLastFormat = 2;
constexpr std::uint16_t kMaxImageBytes = 2400;
// Sub-opcode, layout version, format, clan id, symbol version, data length.
constexpr std::uint64_t kHeaderBytes = 1 + 2 * 5;

constexpr const char* kInvalidPacket = "Invalid Lumora clan symbol packet";

struct SymbolData {
    std::int32_t format = 0;
    std::int32_t clanId = 0;
    std::int32_t version = 0;
    std::string image;
};

SymbolData readSymbolData(protocol::Reader& reader) {
    if (reader.remaining() < kHeaderBytes) {
        throw protocol::ProtocolError(kInvalidPacket, protocol::ProtocolError::kMalformed);
    }
    reader.u8();
    const std::uint16_t layout = reader.u16();
    const std::uint16_t format = reader.u16();
    const std::uint16_t clanId = reader.u16();
    const std::uint16_t version = reader.u16();
    const std::uint16_t length = reader.u16();
    if (layout != kLayoutVersion || format < kFirstFormat || format > kLastFormat || clanId == 0 || version == 0 ||
        length == 0 || length > kMaxImageBytes || length != reader.remaining()) {
        throw protocol::ProtocolError(kInvalidPacket, protocol::ProtocolError::kMalformed);
    }
    SymbolData data{format, clanId, version, {}};
    data.image = reader.raw(length);
    reader.expectEnd();
    return data;
}

}  // namespace

ClanSymbolState::ClanSymbolState(SendFunction sendFunction) : send(std::move(sendFunction)) {}

void ClanSymbolState::noteClan(std::int32_t clanId, std::int32_t version) {
    constexpr std::int32_t kLargestClanId = 65535;
    if (clanId < 1 || clanId > kLargestClanId || version <= 0) return;
    const std::lock_guard<std::mutex> lock(mutex);
    const auto found = entries.find(clanId);
    if (found == entries.end()) {
        if (entries.size() >= kMaxNotedClans) return;
        ClanSymbolEntry& entry = entries[clanId];
        entry.clanId = clanId;
        entry.notedVersion = version;
        return;
    }
    if (found->second.notedVersion != version) found->second.notedVersion = version;
}

bool ClanSymbolState::accept(int opcode, protocol::Reader& reader) {
    if (opcode != protocol::op::kClan || !reader.nextIs(protocol::clan::kSymbolData)) return false;
    SymbolData data = readSymbolData(reader);

    const std::lock_guard<std::mutex> lock(mutex);
    const auto found = entries.find(data.clanId);
    if (found == entries.end()) return true;
    ClanSymbolEntry& entry = found->second;
    const bool formatFits = entry.format == 0 || entry.format == data.format;
    if (!entry.pending || entry.requestedVersion != data.version || !formatFits) return true;
    entry.format = data.format;
    entry.image = std::move(data.image);
    entry.pending = false;
    entry.errorText.clear();
    ++revision;
    return true;
}

}  // namespace qv::core
