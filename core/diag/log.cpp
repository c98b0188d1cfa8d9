#include "core/diag/log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace pc {
namespace {

struct LogState {
    std::mutex lock;
    LogFileOpener opener = nullptr;
    std::FILE* logFile = nullptr;
    bool logFileTried = false;
    bool console = false;
    bool debugger = true;

    ~LogState() {
        if (logFile != nullptr) std::fclose(logFile);
    }
};

LogState& state() {
    static LogState instance;
    return instance;
}

void openLogFileLocked(LogState& s) {
    if (s.logFileTried || s.opener == nullptr) return;
    s.logFileTried = true;
    s.logFile = s.opener();
}

}  // namespace

void debugLog(std::string_view line) {
    LogState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    // stderr stands in for the debugger output of the original platform.
    if (s.debugger) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    openLogFileLocked(s);
    if (s.logFile != nullptr) {
        std::fwrite(line.data(), 1, line.size(), s.logFile);
        std::fputc('\n', s.logFile);
        std::fflush(s.logFile);
    }
    if (s.console) {
        std::fprintf(stdout, "%.*s\n", static_cast<int>(line.size()), line.data());
        std::fflush(stdout);
    }
}

void debugLogf(const char* format, ...) {
    char small[512];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        return;
    }
    if (static_cast<std::size_t>(length) < sizeof small) {
        va_end(again);
        debugLog(std::string_view(small, static_cast<std::size_t>(length)));
        return;
    }
    std::vector<char> large(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(large.data(), large.size(), format, again);
    va_end(again);
    debugLog(std::string_view(large.data(), static_cast<std::size_t>(length)));
}

void setLogFileOpener(LogFileOpener opener) {
    LogState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.logFile != nullptr) {
        std::fclose(s.logFile);
        s.logFile = nullptr;
    }
    s.opener = opener;
    s.logFileTried = false;
}

void setConsoleAttached(bool attached) {
    LogState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.console = attached;
}

void setDebuggerOutput(bool enabled) {
    LogState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.debugger = enabled;
}

}  // namespace pc
