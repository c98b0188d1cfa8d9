#include "testing/support/log_capture.h"

#include "core/diag/log.h"

#include <cstdio>
#include <filesystem>

namespace qv::testing {
namespace {

// The log file opener is a plain function; one capture lives at a time.
std::string& capturePath() {
    static std::string path;
    return path;
}

std::FILE* openCapture() { return std::fopen(capturePath().c_str(), "w"); }

}  // namespace

LogCapture::LogCapture() {
    capturePath() = (dir_ / "run.log").string();
    pc::setLogFileOpener(&openCapture);
}

LogCapture::~LogCapture() {
    pc::setLogFileOpener(nullptr);
    capturePath().clear();
}

std::vector<std::string> LogCapture::lines() const {
    std::vector<std::string> result;
    if (!std::filesystem::exists(dir_ / "run.log")) return result;
    const std::string text = dir_.read("run.log");
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        result.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

int LogCapture::count(const std::string& part) const {
    int found = 0;
    for (const std::string& line : lines()) found += line.find(part) != std::string::npos ? 1 : 0;
    return found;
}

}  // namespace qv::testing
