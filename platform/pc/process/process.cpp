#include "platform/pc/process/process.h"

#include <SDL.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>

#include "core/diag/log.h"
#include "platform/pc/folders/data_folders.h"
#include "platform/pc/log/log_file.h"

namespace pc {
namespace {

int& launcherReadyEvent() {
    static int descriptor = -1;
    return descriptor;
}

double toMs(const timeval& time) { return static_cast<double>(time.tv_sec) * 1000.0 + time.tv_usec / 1000.0; }

}  // namespace

std::vector<std::string> commandLineUtf8() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Every argument, the last included, ends with a NUL.
    std::vector<std::string> arguments;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1) {
        arguments.emplace_back(bytes, start, end - start);
    }
    return arguments;
}

void attachConsole() { setConsoleAttached(true); }

void setRoamingRoot(const std::string& root) {
    std::string& current = dataRootOverride();
    if (&root != &current) current = root;
}

void setLogName(const std::string& name) {
    std::string& current = logName();
    if (&name != &current) current = name;
}

std::string executablePath() {
    std::string path(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0) {
            path.clear();
            break;
        }
        // A result that fills the buffer may have been cut: grow and read again.
        if (static_cast<std::size_t>(length) < path.size()) {
            path.resize(static_cast<std::size_t>(length));
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t slash = path.rfind('/');
    if (path.empty() || slash == std::string::npos) return path;
    return path.substr(0, slash);
}

std::int64_t unixTimeMs() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

double processCpuMs() {
    rusage usage{};
    if (::getrusage(RUSAGE_SELF, &usage) != 0) return 0.0;
    return toMs(usage.ru_utime) + toMs(usage.ru_stime);
}

std::uint64_t memoryStatus() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

void keepDisplayAwake(bool awake) {
    if (awake) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

std::string uiLanguage() {
    std::string locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            locale = value;
            break;
        }
    }
    if (locale.rfind("en", 0) == 0) return "en";
    if (locale.rfind("es", 0) == 0) return "es";
    return "tr";
}

void setLauncherReadyEvent(int descriptor) { launcherReadyEvent() = descriptor; }

void acknowledgeLauncher() {
    int& descriptor = launcherReadyEvent();
    if (descriptor < 0) return;
    const char ready = 1;
    while (::write(descriptor, &ready, 1) < 0 && errno == EINTR) {
    }
    ::close(descriptor);
    descriptor = -1;
}

}  // namespace pc
