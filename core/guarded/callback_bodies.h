#pragma once

#include <functional>
#include <map>
#include <set>
#include <vector>

namespace qv::core {

// Ascending lexicographic order of five-float records (positions, colours).
// A NaN met before the records differ ends the comparison with false, so
// such records sort as equal to what they meet.
bool fiveFloatsBefore(const float a[5], const float b[5]);

// The poster of a UI without a task queue: the task is dropped, 0 returned.
using DelayedPoster = std::function<int(std::function<void()>, int delay)>;
DelayedPoster discardingPoster();

// The filter of a game menu: true when any id listed for the key is in the
// menu's id set. An unknown key throws std::out_of_range "invalid map<K, T>
// key". The filter reads both containers when called, so they must outlive it.
std::function<bool(int)> menuFilter(const std::map<int, std::vector<int>>& idsByKey, const std::set<int>& menuIds);

}  // namespace qv::core
