#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace pc {

// The one diagnostic line function of the process. Every line goes, whole and
// in one order, to the debugger output (stderr here), the run log when one is
// open and the console when one is attached.
void debugLog(std::string_view line);

// printf-style convenience for the upper-case event keys ("ZONE_CPU_STAGE zone=%d").
void debugLogf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Set by the platform layer: the run log file (opened on the next line, its
// folder created) and whether a console is attached.
void setRunLogPath(std::string path);
void setConsoleAttached(bool attached);

// The shell turns this off in the programs once the run log is open; tests
// keep it on so that failures show their diagnostics.
void setDebuggerOutput(bool enabled);

}  // namespace pc

namespace qv::core {

using DiagnosticsSink = std::function<void(const std::string&)>;

// The shell installs the sink at start-up; it receives the empty-callback reports.
void setDiagnosticsSink(DiagnosticsSink sink);

// Counts one skipped call of an empty callable; only the first 64 of a
// process reach the sink, as "boş std::function atlandı: " + place.
void reportEmptyCallback(const char* place);

// How many empty callables were skipped so far.
unsigned emptyCallbackCount();

}  // namespace qv::core
