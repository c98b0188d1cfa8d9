#pragma once

#include <functional>
#include <unordered_map>

namespace qv::ui {

// The order in which the world shell lists players: `firstId` (the one the
// shell singles out) first, the others ascending by the value the shell keeps
// for them. Both are read when the order is used, so they must outlive it.
std::function<bool(int a, int b)> playerOrdering(const int& firstId, const std::unordered_map<int, float>& values);

}  // namespace qv::ui
