#pragma once

#include <exception>
#include <functional>
#include <string>

namespace qv::testing {

// The message of the exception a call ends with, or "(no failure)": lets a
// test compare a refusal's exact text in one expectation.
inline std::string failureText(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no failure)";
}

}  // namespace qv::testing
