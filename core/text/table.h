#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv::core {

// Lines split at LF, CR or CR LF; empty lines inside are kept, a final break
// does not add an empty last line, an empty text gives no lines.
std::vector<std::string> splitLines(std::string_view text);

// Fields split at every tab. Without keepTrailingEmpty, empty fields at the
// end are dropped while at least two fields remain, and a lone empty field
// becomes no fields at all (so an empty line has none).
std::vector<std::string> splitFields(std::string_view line, bool keepTrailingEmpty);

// The rows of a tab-separated table: every non-empty line split at each tab,
// all fields kept untrimmed.
std::vector<std::vector<std::string>> readTableRows(std::string_view text);

}  // namespace qv::core
