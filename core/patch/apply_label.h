#pragma once

#include <string>

namespace qv::core {

// The text to show for a status text of the update code: texts about single
// files become one of five short English labels ("Downloading update…"),
// every other text is shown as it is. No state.
std::string patchApplyLabel(const std::string& text);

}  // namespace qv::core
