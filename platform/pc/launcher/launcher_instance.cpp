#include "platform/pc/launcher/launcher_instance.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace pc {
namespace {

constexpr const char* kLauncherFileName = "lumoraqvlauncher.exe";
constexpr const char* kLockName = "LumoraQVLauncher-single2.lock";
constexpr std::int32_t kPollMs = 50;

std::string folded(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string ownProgramPath() {
    std::string path(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return {};
    path.resize(static_cast<std::size_t>(length));
    return path;
}

// The lock lives where the session's runtime files live; without one, in /tmp.
std::string lockPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string folder = runtime != nullptr && *runtime != '\0' ? runtime : "/tmp";
    return folder + "/" + kLockName;
}

}  // namespace

bool isLauncherFileName(const std::string& path) {
    const std::size_t cut = path.find_last_of("/\\");
    const std::string name = folded(cut == std::string::npos ? path : path.substr(cut + 1));
    const std::string windowsName = kLauncherFileName;
    return name == windowsName || name == windowsName.substr(0, windowsName.size() - 4);
}

bool isLauncherExecutable() { return isLauncherFileName(ownProgramPath()); }

bool acquireLauncherInstance(std::int32_t waitMs) {
    // Made once per process and kept open: the lock lasts as long as the process.
    static std::once_flag once;
    static int descriptor = -1;
    std::call_once(once, [] { descriptor = ::open(lockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600); });
    if (descriptor < 0) return true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
    for (;;) {
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
}

void fitToWorkArea(std::int32_t& width, std::int32_t& height, std::int32_t designWidth, std::int32_t designHeight,
                   std::int32_t areaWidth, std::int32_t areaHeight) {
    const double w = std::clamp(designWidth, 64, 8192);
    const double h = std::clamp(designHeight, 64, 8192);
    double scale = 1.0;
    const double usableWidth = areaWidth * 0.9;
    const double usableHeight = areaHeight * 0.9;
    if (usableWidth > 0.0) scale = std::min(scale, usableWidth / w);
    if (usableHeight > 0.0) scale = std::min(scale, usableHeight / h);
    width = std::max(1, static_cast<std::int32_t>(std::lround(w * scale)));
    height = std::max(1, static_cast<std::int32_t>(std::lround(h * scale)));
}

void fitLauncherWindow(std::int32_t& width, std::int32_t& height, std::int32_t designWidth, std::int32_t designHeight) {
    SDL_Rect area{0, 0, 0, 0};
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            SDL_GetDisplayUsableBounds(0, &area);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    } else {
        SDL_GetDisplayUsableBounds(0, &area);
    }
    fitToWorkArea(width, height, designWidth, designHeight, area.w, area.h);
}

bool startedByLauncher() {
    const char* name = std::getenv(kLauncherReadyVariable);
    return name != nullptr && *name != '\0';
}

void signalLauncherReady() {
    if (!startedByLauncher()) return;
    const char* name = std::getenv(kLauncherReadyVariable);
    struct stat info {};
    if (::stat(name, &info) != 0 || !S_ISFIFO(info.st_mode)) return;
    // O_NONBLOCK: without a reader the open fails at once instead of waiting.
    const int fd = ::open(name, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    const char ready = 1;
    [[maybe_unused]] const ssize_t written = ::write(fd, &ready, 1);
    ::close(fd);
}

}  // namespace pc
