#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qv::core {

// One of the item records of the pet's spawn message, each value widened.
struct PetItem {
    std::int32_t itemId = 0;
    std::int32_t serial = 0;
    std::int32_t valueA = 0;
    std::int32_t valueB = 0;
    std::int32_t valueC = 0;
    std::int32_t valueD = 0;
};

// The player's pet as the user interface sees it; published whole.
struct PetView {
    static constexpr std::size_t kAttributes = 6;
    static constexpr std::size_t kItems = 4;

    std::int64_t viewRevision = 0;
    std::int64_t serial = 0;
    std::int64_t feedCount = 0;
    std::uint32_t index = 0;
    std::uint32_t petKey = 0;
    bool active = false;
    bool feedPending = false;
    bool feedFailed = false;
    std::int32_t level = 0;
    std::int32_t exp = 0;
    std::int32_t hp = 0;
    std::int32_t maxHp = 0;
    std::int32_t mp = 0;
    std::int32_t maxMp = 0;
    std::int32_t satisfaction = 0;
    std::int32_t valueA = 0;
    std::int32_t valueB = 0;
    std::array<std::int32_t, kAttributes> attributes{};
    std::array<PetItem, kItems> items{};
    std::string name;
    std::string statusText;
};

}  // namespace qv::core
