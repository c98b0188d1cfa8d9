#include "session/dailyquests/daily_quest_board_state.h"

#include <utility>

#include "core/encoding/code_page.h"
#include "protocol/opcodes/extended.h"
#include "protocol/opcodes/world.h"
#include "protocol/wire/reader.h"

namespace qv::core {
namespace {

constexpr std::size_t kMaxNameBytes = 255;

// Other 0xDC messages begin with one of these bytes where the board has the
// length of its name.
bool isOtherBoardMessage(std::uint8_t second) { return second == 1 || second == 2; }

}  // namespace

bool DailyQuestBoardState::accept(int opcode, protocol::Reader& reader, std::int32_t zone) {
    const std::uint64_t start = reader.position();
    if (opcode != protocol::op::kExtended || !reader.nextIs(protocol::ext::kZoneProgress)) return false;
    if (const auto message = reader.peek(1); message && isOtherBoardMessage(*message)) return false;

    Data data;
    try {
        reader.u8();
        data.name = ensureUtf8(reader.shortText(kMaxNameBytes));
        data.current = reader.u16();
        data.goal = reader.u16();
        data.extra = reader.u16();
        reader.expectEnd();
    } catch (...) {
        reader.setPosition(start);
        throw;
    }
    if (data.goal < data.current) return true;  // not a state the board can show

    data.zone = zone;
    const std::lock_guard<std::mutex> lock(mutex);
    data.serial = (current ? current->serial : 0) + 1;
    current = std::make_shared<const Data>(std::move(data));
    return true;
}

}  // namespace qv::core
