#include "platform/pc/log/log_file.h"

#include "core/diag/log.h"
#include "platform/pc/files/ensure_directory.h"
#include "platform/pc/folders/data_folders.h"

namespace pc {

std::string& logName() {
    static std::string name = "pc-shell";
    return name;
}

std::FILE* openLogFile() {
    const std::string folder = localDataDir();
    if (folder.empty()) return nullptr;
    pcshell::ensureDirectory(folder);
    const std::string current = folder + "/" + logName() + ".log";
    // A missing current log (first run) is no error.
    std::rename(current.c_str(), (folder + "/" + logName() + ".prev.log").c_str());
    return std::fopen(current.c_str(), "w");
}

void enableLogFile() { setLogFileOpener(&openLogFile); }

}  // namespace pc
