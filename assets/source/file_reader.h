#pragma once

#include <string>

namespace qv::core {

// Reads the whole regular file at `fullPath` into `out`. False when it cannot
// be opened for reading (missing, a folder, no permission): the caller decides
// what a missing layer means. A file that opens but then fails to read throws
// AssetError naming `requestedPath`, so a broken disk never looks like a
// missing file that a lower layer could silently answer for.
bool readLayerFile(const std::string& fullPath, const std::string& requestedPath, std::string& out);

// True when `fullPath` is a regular file that can be opened for reading.
bool canOpenLayerFile(const std::string& fullPath);

}  // namespace qv::core
