#pragma once

#include <string_view>

namespace pcshell {

// True when the last crash record shows the GL driver's known null read
// during stage 11 of a game process; the GL surface then forces the safer
// back end. Any other text, the empty one included, is false.
bool isKnownGlDriverCrash(std::string_view record);

}  // namespace pcshell
