#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "render/records/player_records.h"

namespace qv::render {

// How one player looks, as the game state reports it and as a decoded model
// was built for: the look record of the player decodes, the prepared looks
// and the player pass. (The world input record of the bridge is LivePlayer.)
struct PlayerLook {
    static constexpr std::size_t kItemSlots = 54;

    float scale = 1.0f;
    std::uint32_t value = 0;
    std::uint8_t flags[2] = {};
    std::uint32_t colour = 0xFFFFFF;
    // Numbered appearance values: 0 the player id, 1 the race, 2 the face,
    // 3 the hair, 9 to 12 the cape code and tint, 13 the hide-helmet switch,
    // 18 and 19 the clan add-on; the others belong to the player pass.
    std::array<float, 20> attributes{};
    std::array<std::uint32_t, kItemSlots> items{};  // item per equipment slot, 0 empty
    std::shared_ptr<const ClanEmblem> emblem;
    // 0 the race body, 65536 the commander body, any other value the NPC
    // model worn instead of the body.
    std::int32_t lookId = 0;

    // Two looks that build the same model: the items of slots 0 to 13 and 42
    // to 53, the attributes 1, 2, 3, 9 to 13, 18 and 19 (exactly; a NaN
    // differs from everything), the look id and the emblem (sameEmblem) are
    // equal.
    static bool modelCompatible(const PlayerLook& a, const PlayerLook& b);
};

}  // namespace qv::render
