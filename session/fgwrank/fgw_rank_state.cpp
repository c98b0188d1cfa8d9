#include "session/fgwrank/fgw_rank_state.h"

#include <utility>

#include "core/encoding/code_page.h"
#include "core/errors/protocol_error.h"
#include "protocol/opcodes/world.h"
#include "protocol/wire/reader.h"

namespace qv::core {
namespace {

constexpr const char* kTooManyRows = "FGW ranking row limit exceeded";

std::vector<FgwRankState::Row> readTable(protocol::Reader& reader) {
    const std::uint16_t count = reader.u16();
    if (count > FgwRankState::kMaxRows) {
        throw protocol::ProtocolError(kTooManyRows, protocol::ProtocolError::kMalformed);
    }
    std::vector<FgwRankState::Row> rows;
    rows.reserve(count);
    for (std::uint16_t i = 0; i < count; ++i) {
        FgwRankState::Row row;
        row.name = ensureUtf8(reader.text(FgwRankState::kMaxTextBytes));
        row.kind = reader.u8();
        row.valueA = reader.u16();
        row.valueB = reader.u16();
        row.secondName = ensureUtf8(reader.text(FgwRankState::kMaxTextBytes));
        row.score = reader.u32();
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

FgwRankState::FgwRankState(SendFunction sendFunction) : send(std::move(sendFunction)) {}

bool FgwRankState::accept(int opcode, protocol::Reader& reader) {
    std::lock_guard lock(mutex);
    if (opcode != protocol::op::kRanking || !reader.nextIs(kRankingMarker)) {
        return false;
    }
    reader.u8();
    auto ranking = std::make_shared<Data>();
    for (auto& table : ranking->tables) table = readTable(reader);
    ranking->totalA = reader.u32();
    ranking->totalB = reader.u32();
    reader.noteEnd();

    // A ranking of another board arrives after the panel moved on; drop it.
    if (board != kFgwBoard) return true;
    ranking->board = board;
    ranking->serial = ++serial;
    data = std::move(ranking);
    return true;
}

}  // namespace qv::core
