#include "session/clansymbol/clan_flag_state.h"

#include <string>

#include "core/errors/protocol_error.h"
#include "protocol/opcodes/families.h"
#include "protocol/wire/reader.h"

namespace qv::core {
namespace {

constexpr std::size_t kGroups = 2;
constexpr std::int16_t kRanksPerGroup = 5;
constexpr std::uint16_t kEmptySlot = 0xFFFF;
constexpr std::int16_t kEmptySlotVersion = -1;
constexpr std::size_t kMaxNameLength = 64;

constexpr const char* kBadHeader = "Invalid clan flag list header";
constexpr const char* kBadRankOrder = "Clan flag rank order";
constexpr const char* kBadEmptySlot = "Invalid empty clan flag slot";
constexpr const char* kBadSlot = "Invalid clan flag slot";

ClanFlagRow readRow(protocol::Reader& reader, std::int16_t position) {
    const std::uint16_t clanId = reader.u16();
    const std::string name = reader.text(kMaxNameLength);
    const auto version = static_cast<std::int16_t>(reader.u16());
    const auto rank = static_cast<std::int16_t>(reader.u16());
    if (rank != position) protocol::refuse(kBadRankOrder);
    if (clanId == kEmptySlot) {
        if (!name.empty() || version != kEmptySlotVersion) protocol::refuse(kBadEmptySlot);
        return {};
    }
    if (clanId == 0 || name.empty()) protocol::refuse(kBadSlot);
    return {clanId, version < 0 ? 0 : version};
}

ClanFlagState::Rows readRows(protocol::Reader& reader) {
    if (reader.u8() != protocol::clan::kFlagList || reader.u16() != 0) protocol::refuse(kBadHeader);
    ClanFlagState::Rows rows{};
    std::size_t next = 0;
    for (std::size_t group = 0; group < kGroups; ++group) {
        for (std::int16_t rank = 0; rank < kRanksPerGroup; ++rank) rows[next++] = readRow(reader, rank);
    }
    reader.expectEnd();
    return rows;
}

}  // namespace

bool ClanFlagState::accept(protocol::Reader& reader) {
    try {
        rows = std::make_shared<const Rows>(readRows(reader));
    } catch (const protocol::ProtocolError&) {
        reader.skipToEnd();
        ++malformedCount;
        return false;
    }
    ++revision;
    return true;
}

}  // namespace qv::core
