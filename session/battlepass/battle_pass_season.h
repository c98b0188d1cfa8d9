#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv::core {

struct BattlePassReward {
    std::int32_t level = 0;
    std::int32_t track = 0;   // 0 free, 1 premium
    std::int64_t itemId = 0;
    std::int32_t count = 0;
    std::int32_t flag = 0;
    std::int32_t durationHours = 0;
};

struct BattlePassTask {
    std::uint32_t id = 0;
    std::int32_t kind = 0;
    std::int32_t category = 0;
    std::uint32_t target = 0;
    std::uint32_t rewardPoints = 0;
    std::uint32_t progress = 0;
    bool done = false;
    std::string description;   // UTF-8
};

struct BattlePassBonus {
    std::int32_t kind = 0;
    std::string text;   // UTF-8
    std::int32_t value = 0;
};

// The season as the Battle Pass panel shows it.
struct BattlePassSeason {
    bool loaded = false;
    // Kept by the panel's side across loads.
    bool firstFlag = false;
    bool secondFlag = false;
    std::int64_t revision = 0;
    std::string statusText;
    double loadedAt = 0.0;

    std::uint32_t start = 0;
    std::uint32_t valueB = 0;
    std::uint32_t seasonId = 0;   // 0: no season running
    std::uint32_t end = 0;
    std::int32_t levelCount = 0;
    std::uint32_t pointsPerLevel = 0;
    std::uint32_t points = 0;
    std::uint32_t valueH = 0;
    std::uint32_t hours = 0;
    std::string name;   // UTF-8

    std::vector<BattlePassReward> rewards;
    std::vector<BattlePassTask> tasks;
    std::vector<BattlePassBonus> bonuses;
};

}  // namespace qv::core
