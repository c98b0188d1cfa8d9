#pragma once

#include <functional>
#include <span>
#include <string_view>

namespace qv::core {

// The rows of a tab-separated table exactly as readTableRows splits them
// (every non-empty line, at LF, CR or CR LF, cut at each tab, fields kept
// untrimmed), handed one at a time as views into the text: a table of tens
// of thousands of small rows is read without a string per field. The views
// live until `row` returns.
void forEachTableRow(std::string_view text, const std::function<void(std::span<const std::string_view>)>& row);

}  // namespace qv::core
