#pragma once

#include <string>

namespace pcshell {

// Creates the folder with every missing parent. True when the path is a
// folder afterwards (also when it already was); false below a regular file,
// for an empty path or when the system refuses. Logs nothing: callers decide.
bool ensureDirectory(const std::string& path);

}  // namespace pcshell
