#pragma once

#include <stdexcept>
#include <string>

namespace qv::core::json {

// Every failure of the reader and of the typed accessors. The texts are
// fixed, carry no position, and are shown or logged as they stand.
struct JsonError : std::runtime_error {
    explicit JsonError(const std::string& message) : std::runtime_error(message) {}
    explicit JsonError(const char* message) : std::runtime_error(message) {}
};

}  // namespace qv::core::json
