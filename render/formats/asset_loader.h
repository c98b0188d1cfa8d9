#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace m3 {

// Every file of the 3D engine arrives through one of these: a relative asset
// path in, the whole file out. A missing, removed or unreadable file is an
// exception, never an empty or partial result. Copies share nothing mutable,
// and one loader may be called from several threads at once.
using AssetLoader = std::function<std::vector<std::uint8_t>(const std::string& path)>;

// Receives the text of an asset failure that a world loader reports instead
// of failing. May be empty.
using ResourceWarning = std::function<void(const std::string& message)>;

}  // namespace m3
