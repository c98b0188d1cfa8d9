#include "shell/options/shell_options.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/pc/process/process.h"

namespace pcshell {
namespace {

constexpr int kRepositoryLevels = 6;

std::string withForwardSlashes(std::string path) {
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

// "1920x1080": each side read like atoi; a value without 'x' changes nothing.
void readSize(const std::string& value, ShellOptions& options) {
    const std::size_t x = value.find('x');
    if (x == std::string::npos) return;
    options.width = std::atoi(value.substr(0, x).c_str());
    options.height = std::atoi(value.substr(x + 1).c_str());
}

float readDensity(const std::string& value) {
    char* end = nullptr;
    const double density = std::strtod(value.c_str(), &end);
    return end == value.c_str() ? 0.0f : static_cast<float>(density);
}

bool isDirectory(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

bool isRegularFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

void readOptions(const std::vector<std::string>& arguments, ShellOptions& options) {
    if (const char* data = std::getenv("MOBILEQV_PC_DATA"); data != nullptr && *data != '\0') {
        pc::setRoamingRoot(withForwardSlashes(data));
    }
    const auto value = [&arguments](std::size_t& i) -> std::string {
        if (i + 1 >= arguments.size()) return {};
        return arguments[++i];
    };
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--root") {
            options.root = value(i);
        } else if (argument == "--size") {
            readSize(value(i), options);
        } else if (argument == "--density") {
            options.density = readDensity(value(i));
        } else if (argument == "--console") {
            options.console = true;
        } else if (argument == "--strategy") {
            options.strategy = value(i);
        } else if (argument == "--auto") {
            options.autoScript = value(i);
        } else if (argument == "--demo-world") {
            options.demoWorld = true;
        } else if (argument == "--windowed") {
            options.windowed = true;
        } else if (argument == "--launcher") {
            options.launcher = true;
        } else if (argument == "--") {
            options.passThroughArgs.insert(options.passThroughArgs.end(), arguments.begin() + static_cast<long>(i) + 1,
                                           arguments.end());
            break;
        } else if (argument == "--data") {
            pc::setRoamingRoot(withForwardSlashes(value(i)));
        }
    }
}

void takeLauncherRole(const std::vector<std::string>& arguments, bool launcherProgram, ShellOptions& options) {
    if (launcherProgram) options.launcher = true;
    if (!options.launcher) return;
    pc::setLogName("launcher");
    if (arguments.size() < 3) return;
    for (std::size_t i = 1; i + 1 < arguments.size() && arguments[i] != "--"; ++i) {
        if (arguments[i] == "--data") {
            options.passThroughArgs.insert(options.passThroughArgs.begin(), {"--data", arguments[i + 1]});
            return;
        }
    }
}

void fixInstallation(ShellOptions& options, const std::string& programFolder, bool packagedBuild) {
    if (packagedBuild) {
        options.root = programFolder;
        options.packaged = true;
        options.autoScript.clear();
        options.demoWorld = false;
    } else {
        options.packaged = false;
    }
    if (options.root.empty()) {
        if (isRegularFile(programFolder + "/pc-version.json") && isDirectory(programFolder + "/data")) {
            options.root = programFolder;
            options.packaged = true;
        } else {
            options.root = findRepositoryRoot(programFolder);
        }
    }
    options.root = withForwardSlashes(options.root);
}

std::string findRepositoryRoot(std::string folder) {
    for (int level = 0; level < kRepositoryLevels; ++level) {
        if (folder.empty() || folder.find('/') == std::string::npos) return {};
        if (isDirectory(folder + "/ortak/assets")) return folder;
        folder = folder.substr(0, folder.rfind('/'));
    }
    return {};
}

}  // namespace pcshell
