#pragma once

// The rank monuments of zone 21: for each nation a platform for the first,
// second and third of the ranking, with the figure of that player on it.
// One in the engine, one in each zone load job and one per variant of the
// world scene; the layout reader (render/catalogs) fills it.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace qv::render {

struct MonumentEntry {
    std::int32_t zone = 0;
    std::int32_t nation = 0;  // 1 "ka", 2 "el"
    std::int32_t rank = 0;    // 1 to 3
    std::int32_t shape = -1;  // the platform's shape in the zone's object file; -1 for a separate model
    float x = 0.0f;
    float z = 0.0f;
    float yaw = 0.0f;  // degrees about the vertical axis
    float figureHeight = 0.0f;
    float scale = 1.0f;
    std::array<float, 3> position{};  // the platform: x, y, z
};

struct WorldIndicators {
    std::vector<MonumentEntry> entries;
    // The figures' models and looks, which the frame fills from the current
    // ranking while `active` is set; every load starts them afresh.
    std::shared_ptr<const void> figureModels;
    std::vector<std::shared_ptr<const void>> figures;
    bool active = false;  // the zone is 21
};

}  // namespace qv::render
