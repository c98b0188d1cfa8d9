#pragma once

#include <exception>
#include <string>

namespace qv::testing {

// The message of the Error the call throws, empty when it returns. Any other
// exception goes on to the test.
template <typename Error = std::exception, typename Run>
std::string errorText(Run run) {
    try {
        run();
    } catch (const Error& e) {
        return e.what();
    }
    return {};
}

}  // namespace qv::testing
