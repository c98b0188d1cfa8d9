#include "render/records/player_look.h"

namespace qv::render {

bool PlayerLook::modelCompatible(const PlayerLook& a, const PlayerLook& b) {
    constexpr int kModelAttributes[] = {1, 2, 3, 9, 10, 11, 12, 13, 18, 19};
    for (int i : kModelAttributes) {
        if (!(a.attributes[std::size_t(i)] == b.attributes[std::size_t(i)])) return false;
    }
    for (std::size_t slot = 0; slot < kItemSlots; ++slot) {
        const bool inventory = slot >= 14 && slot <= 41;
        if (!inventory && a.items[slot] != b.items[slot]) return false;
    }
    return a.lookId == b.lookId && sameEmblem(a.emblem, b.emblem);
}

}  // namespace qv::render
