#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace qv::ui {
class Surface;
}

// Per-type counts of surface recordings, kept once the performance report
// switches profiling on (it is never switched off); the report reads and
// clears them. Any thread; one small mutex guards the counts.
namespace qv::ui::redraw_profile {

void enable();
bool enabled();
// One more recording of the surface's most derived type.
void count(const Surface& surface);
// The counts so far, by the type name the run-time type information gives;
// the table is emptied.
std::map<std::string, std::int64_t> take();

}  // namespace qv::ui::redraw_profile
