#pragma once

#include <cstdint>
#include <vector>

namespace qv::core {

struct Quest;
struct Snapshot;

// The helper row of a quest that applies to the own character for the
// requested helper type and value key (0 for none), or null. The row points
// into the quest.
const std::vector<std::int32_t>* questHelperRow(const Quest& quest, const Snapshot& own, int helperType,
                                               int valueKey);

}  // namespace qv::core
