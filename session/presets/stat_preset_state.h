#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qv::core {

// Saved distributions of stat points.
struct StatPresetState {
    struct Preset {
        std::int32_t slot = 0;
        std::array<std::uint16_t, 5> stats{};
        std::string name;
    };

    std::uint16_t activePreset = 0;
    std::uint32_t revision = 0;
    std::string statusText;
    std::int64_t pendingSlot = -1;
    std::vector<Preset> presets;
    std::uint64_t requestSerial = 0;
    std::uint64_t replySerial = 0;
    std::uint32_t presetLimit = 0;
};

}  // namespace qv::core
