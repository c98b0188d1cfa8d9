#pragma once

#include <string>

namespace qv::core {

class AssetSource;

// The bytes of a table the catalog can do without: when the source cannot
// read it, the reason is logged once and the table reads as empty.
std::string readOptionalTable(const AssetSource& source, const std::string& path);

}  // namespace qv::core
