#pragma once

#include <string>
#include <vector>

#include "testing/support/temp_dir.h"

namespace qv::testing {

// Sends the process's diagnostic lines (pc::debugLog) to a run log in a temp
// folder while it lives, so that a test can read exactly the lines it caused.
// One at a time per process; the debugger output stays on.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Every line written since construction, without line ends.
    std::vector<std::string> lines() const;
    // How many of them contain `part`.
    int count(const std::string& part) const;

private:
    TempDir dir_;
};

}  // namespace qv::testing
