#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace pc {

// The one diagnostic line function of the process. Every line goes, whole and
// in one order, to the debugger output (stderr here), the log file when one is
// open and the console when one is attached. Callable from any thread.
void debugLog(std::string_view line);

// printf-style convenience for the upper-case event keys ("ZONE_CPU_STAGE zone=%d").
void debugLogf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The program's entry installs the opener of its log file; the next line opens
// it, once, and every later line is appended and flushed at once. Without an
// opener (test programs, tools) no file is ever written. A failed open only
// leaves the file out. Installing an opener again closes the open file and
// lets the next line open anew.
using LogFileOpener = std::FILE* (*)();
void setLogFileOpener(LogFileOpener opener);

// Set once a console is attached: every line then also goes to standard output.
void setConsoleAttached(bool attached);

// Tools and benchmarks turn this off; tests keep it on so that failures show
// their diagnostics.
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
