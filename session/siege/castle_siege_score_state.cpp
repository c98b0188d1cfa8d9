#include "session/siege/castle_siege_score_state.h"

#include <utility>

#include "core/encoding/code_page.h"
#include "core/errors/protocol_error.h"
#include "protocol/opcodes/families.h"
#include "protocol/opcodes/world.h"
#include "protocol/wire/reader.h"

namespace qv::core {
namespace {

constexpr std::uint8_t kLiveTable = 2;
constexpr std::uint8_t kFinalTable = 3;
constexpr std::size_t kMaxNameBytes = 255;
constexpr const char* kRowLimit = "CSW score row limit";

struct ScoreTable {
    bool final = false;
    std::vector<CastleSiegeScoreRow> rows;
};

CastleSiegeScoreRow readRow(protocol::Reader& reader, bool final) {
    CastleSiegeScoreRow row;
    row.idA = reader.u16();
    row.idB = reader.u16();
    row.name = ensureUtf8(reader.text(kMaxNameBytes));
    reader.u8();
    row.score = reader.u16();
    if (final) row.secondScore = reader.u16();
    reader.u8();
    row.flag = reader.u8();
    return row;
}

ScoreTable readTable(protocol::Reader& reader) {
    reader.u8();
    ScoreTable table;
    table.final = reader.u8() == kFinalTable;
    const std::size_t count = reader.u16();
    if (count > CastleSiegeScoreState::kMaxRows) {
        throw protocol::ProtocolError(kRowLimit, protocol::ProtocolError::kMalformed);
    }
    table.rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) table.rows.push_back(readRow(reader, table.final));
    reader.noteEnd();
    return table;
}

bool isScoreTable(const protocol::Reader& reader) {
    return reader.nextIs(protocol::siege::kScoreTable) && (reader.nextIs(kLiveTable, 1) || reader.nextIs(kFinalTable, 1));
}

}  // namespace

CastleSiegeScoreState::CastleSiegeScoreState(SendFunction sendFunction) : send(std::move(sendFunction)) {}

bool CastleSiegeScoreState::accept(int opcode, protocol::Reader& reader, std::int32_t currentZone) {
    if (opcode != protocol::op::kSiegeScore || !isScoreTable(reader)) return false;
    protocol::Reader body = reader;
    ScoreTable table = readTable(body);

    {
        std::lock_guard lock(mutex);
        resetForZone(currentZone);
        // A live table never replaces the final one unless a refresh was asked.
        if (currentZone == kSiegeZone && (table.final || refreshRequested || !final)) {
            rows = std::move(table.rows);
            final = table.final;
            refreshRequested = false;
            loaded = true;
            ++revision;
            ++tableRevision;
        }
    }
    reader.setPosition(body.position());
    return true;
}

void CastleSiegeScoreState::resetForZone(std::int32_t newZone) {
    if (newZone == zone) return;
    rows.clear();
    refreshRequested = false;
    loaded = false;
    final = false;
    zone = newZone;
    ++revision;
    ++tableRevision;
}

}  // namespace qv::core
