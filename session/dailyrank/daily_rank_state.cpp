#include "session/dailyrank/daily_rank_state.h"

#include <utility>

#include "core/encoding/code_page.h"
#include "core/errors/protocol_error.h"
#include "protocol/opcodes/families.h"
#include "protocol/opcodes/world.h"
#include "protocol/wire/reader.h"

namespace qv::core {
namespace {

constexpr std::uint8_t kLastType = 8;
constexpr std::uint8_t kUnusedType = 7;
constexpr std::uint8_t kTypeWithoutValueB = 5;
constexpr std::uint16_t kMaxRows = 100;
constexpr std::size_t kMaxRowBytes = 64;

constexpr const char* kTruncated = "Eksik protokol paketi.";
constexpr const char* kUnknownType = "Daily rank type is unknown";
constexpr const char* kRowLimit = "Daily rank row limit exceeded";

}  // namespace

DailyRankState::DailyRankState(SendFunction sendFunction) : send(std::move(sendFunction)) {}

bool DailyRankState::accept(int opcode, protocol::Reader& reader) {
    const std::lock_guard<std::recursive_mutex> lock(mutex);
    if (opcode != protocol::op::kDailyRank || reader.remaining() < 2 || !reader.nextIs(protocol::ranking::kDailyList)) {
        return false;
    }
    reader.u8();
    Data data;
    const std::uint8_t type = reader.u8();
    if (type > kLastType || type == kUnusedType) protocol::refuse(kUnknownType);
    data.type = type;
    data.valueA = reader.u32();
    data.hasValueB = type != kTypeWithoutValueB;
    if (data.hasValueB) data.valueB = reader.u32();
    const std::uint16_t count = reader.u16();
    if (count > kMaxRows) protocol::refuse(kRowLimit);
    if (count > reader.remaining()) protocol::refuse(kTruncated);  // every row has at least its length byte
    data.rows.reserve(count);
    for (std::uint16_t i = 0; i < count; ++i) data.rows.push_back(ensureUtf8(reader.shortText(kMaxRowBytes)));
    reader.expectEnd();

    if (type == requestedType) requestedType = -1;
    data.serial = ++serialCounter;
    current = std::make_shared<const Data>(std::move(data));
    return true;
}

}  // namespace qv::core
