#pragma once

#include <string>
#include <vector>

namespace qv::ui {

// Splits at runs of spaces and control characters 9..13 (a run is one
// separator): a leading run gives an empty first word, trailing empty words
// are dropped, and an empty text gives one empty word.
std::vector<std::u16string> splitWords(const std::u16string& text);

}  // namespace qv::ui
