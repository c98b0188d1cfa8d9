#include "platform/pc/crash/crash_watch.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <time.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fstream>

#include "platform/pc/files/ensure_directory.h"
#include "platform/pc/folders/data_folders.h"
#include "platform/pc/process/process.h"

namespace pc::crash_watch {
namespace {

constexpr const char* kModeOption = "--crash-watch";
constexpr std::size_t kWatcherArguments = 5;
constexpr int kNotThisMode = -1;
constexpr int kBadArguments = 2;
constexpr int kWaitFailed = 3;
constexpr int kJudged = 0;

std::string& baseName() {
    static std::string name;
    return name;
}

// The leading decimal digits; anything after them is ignored.
std::uint64_t leadingNumber(const std::string& text) {
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

// Blocks until every write end of the pipe is closed, that is, until the
// watched process is gone.
bool waitForEndOfPipe(int descriptor) {
    if (descriptor < 0 || ::fcntl(descriptor, F_GETFD) < 0) return false;
    char buffer[64];
    for (;;) {
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got == 0) return true;
        if (got < 0 && errno != EINTR) return false;
    }
}

bool fileExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

std::atomic<std::int32_t> lastStage{-999};

std::uint64_t millisecondsSinceBoot() {
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
}

}  // namespace

void setStage(std::int32_t stage) {
    if (lastStage.exchange(stage) == stage) return;
    if (baseName().empty()) return;
    const int record = ::open((baseName() + ".native.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (record < 0) return;
    char line[64];
    const int length = std::snprintf(line, sizeof line, "stage=%d tick=%llu\n", stage,
                                     static_cast<unsigned long long>(millisecondsSinceBoot()));
    if (length > 0) [[maybe_unused]] const ssize_t written = ::write(record, line, static_cast<std::size_t>(length));
    ::close(record);
}

std::int32_t currentStage() { return lastStage.load(); }

FrameWatch& frameWatch() {
    static FrameWatch watch;
    return watch;
}

void startWatcher(const std::string& /*version*/, bool /*launcher*/) {
    const std::string local = localDataDir();
    if (local.empty()) return;
    const std::string folder = local + "/crashes";
    pcshell::ensureDirectory(folder);
    baseName() = folder + "/crash-" + std::to_string(unixTimeMs()) + "-" + std::to_string(::getpid());
}

const std::string& crashBaseName() { return baseName(); }

int watchMode(const std::vector<std::string>& arguments) {
    if (arguments.size() < 2 || arguments[1] != kModeOption) return kNotThisMode;
    if (arguments.size() != kWatcherArguments) return kBadArguments;
    const std::uint64_t descriptor = leadingNumber(arguments[2]);
    const std::uint64_t processId = leadingNumber(arguments[3]);
    if (processId == 0 || processId > UINT32_MAX || processId == static_cast<std::uint64_t>(::getpid())) {
        return kBadArguments;
    }
    const std::string& base = arguments[4];

    const bool pipeEnded = descriptor <= INT32_MAX && waitForEndOfPipe(static_cast<int>(descriptor));
    if (descriptor <= INT32_MAX) ::close(static_cast<int>(descriptor));
    if (!pipeEnded) return kWaitFailed;

    const std::string marker = base + ".clean";
    const bool clean = fileExists(marker);
    std::remove(marker.c_str());
    if (clean) std::remove((base + ".native.txt").c_str());
    return kJudged;
}

void markCleanExit() {
    const std::string& base = baseName();
    if (base.empty()) return;
    if (std::FILE* marker = std::fopen((base + ".clean").c_str(), "wb")) std::fclose(marker);
}

bool isProcessRunning(std::uint32_t processId) {
    // 0 and values beyond pid_t would name process groups, not a process.
    if (processId == 0 || processId > INT32_MAX) return false;
    // A process of another user answers "not permitted" and counts as running.
    return ::kill(static_cast<pid_t>(processId), 0) == 0 || errno == EPERM;
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string readFilePrefix(const std::string& path, std::size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string bytes(limit, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(limit));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

}  // namespace pc::crash_watch
