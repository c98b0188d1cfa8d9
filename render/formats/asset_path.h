#pragma once

#include <string>

namespace qv::core {

// The rule for asset paths written in data files and catalogs: backslashes
// become "/", ASCII capitals become lower case (before any check, so the
// message shows the rewritten text), then the path is refused when it is
// empty, starts with "/", holds ":" or a control byte, or steps up with a
// ".." segment. Returns the rewritten path; throws std::runtime_error
// "invalid asset path: " + rewritten path. Nothing else changes: "./a",
// "a//b", "..a" and "a/" pass as they are.
std::string checkAssetPath(std::string path);

}  // namespace qv::core
