#include "platform/pc/diagnostics/graphics_debug.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace pc {
namespace {

constexpr std::size_t kLongestSection = 16384;
constexpr const char* kPowerSupplies = "/sys/class/power_supply";

std::string firstLine(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

}  // namespace

bool graphicsDebugWrite(const std::string& dataRoot, const std::string& text) {
    if (text.size() > kLongestSection) return false;
    const std::string path = dataRoot + "/graphics-debug.txt";
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (file < 0) return false;
    bool written = ::flock(file, LOCK_EX) == 0;
    std::size_t done = 0;
    while (written && done < text.size()) {
        const ssize_t wrote = ::write(file, text.data() + done, text.size() - done);
        if (wrote <= 0) written = false;
        done += wrote > 0 ? static_cast<std::size_t>(wrote) : 0;
    }
    ::flock(file, LOCK_UN);
    return ::close(file) == 0 && written;
}

std::string utcTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string powerStatusText() {
    std::error_code error;
    bool mains = false;
    bool any = false;
    std::string battery;
    for (const auto& supply : std::filesystem::directory_iterator(kPowerSupplies, error)) {
        const std::string type = firstLine(supply.path() / "type");
        any = true;
        if (type == "Mains" && firstLine(supply.path() / "online") == "1") mains = true;
        if (type == "Battery" && battery.empty()) battery = firstLine(supply.path() / "capacity");
    }
    if (!any) return "power=unknown";
    std::string line = mains || battery.empty() ? "power=ac" : "power=battery";
    if (!battery.empty()) line += " battery=" + battery + "%";
    return line;
}

}  // namespace pc
