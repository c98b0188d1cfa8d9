#pragma once

#include <string>
#include <utility>
#include <vector>

// The pictures of the shipped authored screens, drawn by code: each entry is
// a data path under the assets root and the file's bytes (PNG or WebP). The
// files under ortak/assets/ are this output; `qv-ui-art <assets root>`
// writes them again.
namespace qv::testing {

std::vector<std::pair<std::string, std::string>> uiArt();

}  // namespace qv::testing
