#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Process-level services around the main window: the command line, the
// console flag, the data root and log name setters, the program folder,
// clocks and figures, the display keep-awake request, the UI language and
// the launcher's ready signal. Setters run on the main thread before other
// threads start; the clocks and figures may be called from any thread.
namespace pc {

// The process's own arguments in order, element 0 the program path as it was
// started; an empty argument stays an empty string.
std::vector<std::string> commandLineUtf8();

// There is no console to attach to here: this only sets the flag that makes
// every log line go to standard output as well.
void attachConsole();

// Replace the data root override and the log base name; both must run before
// the first folder or log file is asked for.
void setRoamingRoot(const std::string& root);
void setLogName(const std::string& name);

// The folder that holds the running program, without a trailing '/'.
std::string executablePath();

std::int64_t unixTimeMs();
double processCpuMs();            // user plus system time of the process
std::uint64_t memoryStatus();     // total physical memory in bytes, 0 when unknown

// Holds the screen saver and display blanking off while true (needs the video
// subsystem, which the main window starts).
void keepDisplayAwake(bool awake);

// "en", "es" or "tr", from LC_ALL, LC_MESSAGES and LANG in that order of precedence.
std::string uiLanguage();

// The launcher hands its ready signal over as the write end of a pipe; the
// first acknowledgement writes one byte to it and closes it, later ones do
// nothing. A process that the launcher did not start holds none.
void setLauncherReadyEvent(int descriptor);
void acknowledgeLauncher();

}  // namespace pc
