#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "session/gamelog/game_log.h"

namespace qv::core::test {

// The log's lines as text and colour, the two things a state's tests check.
inline std::vector<std::pair<std::string, std::uint32_t>> textAndColourOf(const GameLog& log) {
    std::vector<std::pair<std::string, std::uint32_t>> result;
    for (const GameLogLine& line : log.lines()) result.emplace_back(line.text, line.colour);
    return result;
}

}  // namespace qv::core::test
