#pragma once

#include <string>
#include <vector>

namespace pc::graphics_probe {

// The graphics-probe child mode: -1 when no argument is "--graphics-probe"
// (not this mode), 4 when its arguments or the launcher's shared block are
// unusable. The block and the measurement come with the launcher's probe;
// until then every probe start reports an unusable block.
int childMain(const std::vector<std::string>& arguments);

}  // namespace pc::graphics_probe
