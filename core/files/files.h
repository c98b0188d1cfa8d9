#pragma once

#include <string>
#include <string_view>

#include "core/files/replace_file.h"

namespace pcshell {

// The whole file as bytes; empty when it cannot be opened or read (the same
// as an empty file).
std::string readFile(const std::string& path);

// True when the bytes are in place under the path. A reader of the target
// sees either the old complete file or the new complete file, even across a
// crash or power loss: the bytes go to a unique temporary file in the same
// folder, are flushed to disk and then renamed over the target. On failure
// the target keeps its old content and no temporary file is left behind.
bool writeFileAtomic(const std::string& path, std::string_view bytes);

}  // namespace pcshell
