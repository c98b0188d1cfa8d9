#pragma once

#include <string>

namespace pcshell {

// Moves `from` over `to`, replacing an existing target, and makes the move
// durable (the folder entry is flushed). True on success; on failure the
// target is untouched.
bool replaceFile(const std::string& from, const std::string& to);

}  // namespace pcshell
