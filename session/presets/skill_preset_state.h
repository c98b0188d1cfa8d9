#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv::core {

// Saved skill point distributions and skill bars.
struct SkillPresetState {
    struct Preset {
        std::int32_t slot = 0;
        std::vector<std::int32_t> skillPoints;
        std::string name;
    };

    std::uint16_t activePreset = 0;
    std::uint8_t requestPending = 0;
    std::uint32_t revision = 0;
    std::string statusText;
    std::int64_t pendingSlot = -1;
    std::uint64_t requestSerial = 0;
    std::uint64_t replySerial = 0;
    std::uint8_t applying = 0;
    std::uint64_t applySerial = 0;
    std::vector<Preset> presets;
    std::vector<std::int32_t> barSkills;
    std::uint32_t presetLimit = 0;
};

}  // namespace qv::core
