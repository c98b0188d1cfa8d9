#pragma once

#include <string>
#include <string_view>

namespace qv::core::json {

// The C library's decimal conversion (strtod in the "C" locale) of the longest
// convertible prefix of `run`; 0 when nothing converts. Common number shapes
// take an exact fast path that gives the same bits as strtod.
double decimalPrefix(std::string_view run);

// Whole-text conversion: succeeds only when at least one byte converts and the
// conversion stops at the end of the text (leading blanks are accepted,
// trailing bytes are not).
bool decimalWhole(const std::string& text, double& out);

}  // namespace qv::core::json
