#include "render/frame/actor_records.h"

namespace qv::render {

bool actorPosition(const ActorRecords& actors, std::int32_t id, ::m3::V3& out) {
    if (id == kOwnPlayer) {
        out = actors.own.position;
        return true;
    }
    const auto found = actors.positions.find(id);
    if (found == actors.positions.end()) return false;
    out = found->second;
    return true;
}

}  // namespace qv::render
