#include "session/dungeonscore/dungeon_score_state.h"

#include <cmath>

#include "core/encoding/code_page.h"
#include "protocol/opcodes/extended.h"
#include "protocol/opcodes/world.h"
#include "protocol/wire/reader.h"

namespace qv::core {
namespace {

constexpr std::uint8_t kStart = 0;
constexpr std::uint8_t kScore = 1;
constexpr std::uint8_t kClear = 2;

constexpr const char* kInitialStateError = "Dungeon score initial state";
constexpr const char* kNationError = "Dungeon score nation";
constexpr const char* kOperationError = "Dungeon score operation";

struct ScoreUpdate {
    std::uint8_t kind = 0;
    std::string nameA;
    std::string nameB;
    int scoreA = 0;
    int scoreB = 0;
    std::uint64_t remainingSeconds = 0;
    std::uint8_t side = 0;
    int score = 0;
};

ScoreUpdate parse(protocol::Reader& body, double serverTime) {
    ScoreUpdate update;
    update.kind = body.u8();
    switch (update.kind) {
    case kStart:
        update.nameA = ensureUtf8(body.text(DungeonScoreState::kMaxNameBytes));
        update.scoreA = body.u16();
        update.nameB = ensureUtf8(body.text(DungeonScoreState::kMaxNameBytes));
        update.scoreB = body.u16();
        update.remainingSeconds = body.u64();
        if (update.nameA.empty() || update.nameB.empty() ||
            update.remainingSeconds > DungeonScoreState::kMaxRemainingSeconds || !std::isfinite(serverTime)) {
            protocol::refuse(kInitialStateError);
        }
        break;
    case kScore:
        update.side = body.u8();
        update.score = body.u16();
        if (update.side != 1 && update.side != 2) protocol::refuse(kNationError);
        break;
    case kClear:
        break;
    default:
        protocol::refuse(kOperationError);
    }
    body.expectEnd();
    return update;
}

}  // namespace

bool DungeonScoreState::accept(int opcode, protocol::Reader& reader, int newZone, double serverTime) {
    if (opcode != protocol::op::kExtended || !reader.nextIs(protocol::ext::kDungeonScore)) return false;

    protocol::Reader body = reader;
    body.u8();
    const ScoreUpdate update = parse(body, serverTime);

    {
        std::lock_guard lock(mutex);
        followZone(newZone);
        if (zone == kDungeonZone) {
            switch (update.kind) {
            case kStart:
                active = true;
                nameA = update.nameA;
                nameB = update.nameB;
                scoreA = update.scoreA;
                scoreB = update.scoreB;
                endTime = static_cast<double>(update.remainingSeconds) + serverTime;
                ++revision;
                break;
            case kScore:
                if (active) {
                    // The server numbers the sides opposite to the order of
                    // the start packet's names: side 1 is the second team.
                    (update.side == 1 ? scoreB : scoreA) = update.score;
                    ++revision;
                }
                break;
            default:
                resetScore();
                ++revision;
                break;
            }
        }
    }
    reader.setPosition(body.position());
    return true;
}

void DungeonScoreState::followZone(int newZone) {
    if (newZone == zone) return;
    resetScore();
    zone = newZone;
    ++revision;
}

void DungeonScoreState::resetScore() {
    active = false;
    nameA.clear();
    nameB.clear();
    scoreA = 0;
    scoreB = 0;
    endTime = 0.0;
}

}  // namespace qv::core
