#pragma once

#include <stdexcept>
#include <string>

namespace qv::core {

// Error of every asset source, of the pack reader and of the table readers and
// catalogs built on them, and of the cell parsers beneath them. Callers that
// treat a file as optional catch exactly this type.
struct AssetError : std::runtime_error {
    explicit AssetError(const std::string& message) : std::runtime_error(message) {}
    explicit AssetError(const char* message) : std::runtime_error(message) {}
};

}  // namespace qv::core
