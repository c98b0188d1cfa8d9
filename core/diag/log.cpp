#include "core/diag/log.h"

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <vector>

namespace pc {
namespace {

struct LogState {
    std::mutex lock;
    std::string runLogPath;
    std::FILE* runLog = nullptr;
    bool runLogTried = false;
    bool console = false;
    bool debugger = true;

    ~LogState() {
        if (runLog != nullptr) std::fclose(runLog);
    }
};

LogState& state() {
    static LogState instance;
    return instance;
}

void openRunLogLocked(LogState& s) {
    if (s.runLogTried || s.runLogPath.empty()) return;
    s.runLogTried = true;
    std::error_code ec;
    const std::filesystem::path path(s.runLogPath);
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    s.runLog = std::fopen(s.runLogPath.c_str(), "ab");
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
    openRunLogLocked(s);
    if (s.runLog != nullptr) {
        std::fprintf(s.runLog, "%.*s\n", static_cast<int>(line.size()), line.data());
        std::fflush(s.runLog);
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

void setRunLogPath(std::string path) {
    LogState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.runLog != nullptr) {
        std::fclose(s.runLog);
        s.runLog = nullptr;
    }
    s.runLogPath = std::move(path);
    s.runLogTried = false;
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
