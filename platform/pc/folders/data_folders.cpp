#include "platform/pc/folders/data_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace pc {
namespace {

constexpr const char* kProductFolder = "/LumoraQV Tarnwick";

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string homeFolder() {
    std::string home = environment("HOME");
    if (!home.empty()) return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr) {
        home = found->pw_dir;
    }
    return home;
}

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string dataFolder(KnownFolder kind, const char* overrideLeaf) {
    const std::string& root = dataRootOverride();
    if (!root.empty()) return root + overrideLeaf;
    std::string base = knownFolderPath(kind);
    if (base.empty()) return {};
    if (base == "/") base.clear();
    return base + kProductFolder;
}

}  // namespace

std::string knownFolderPath(KnownFolder folder) {
    const bool roaming = folder == KnownFolder::RoamingAppData;
    // XDG base directories must be absolute: a relative value is ignored.
    const std::string configured = environment(roaming ? "XDG_CONFIG_HOME" : "XDG_DATA_HOME");
    if (!configured.empty() && configured.front() == '/') return withoutTrailingSlashes(configured);
    const std::string home = homeFolder();
    if (home.empty() || home.front() != '/') return {};
    std::string base = withoutTrailingSlashes(home);
    if (base == "/") base.clear();
    return base + (roaming ? "/.config" : "/.local/share");
}

std::string& dataRootOverride() {
    static std::string root;
    return root;
}

std::string roamingDataDir() { return dataFolder(KnownFolder::RoamingAppData, "/roaming"); }

std::string localDataDir() { return dataFolder(KnownFolder::LocalAppData, "/local"); }

}  // namespace pc
