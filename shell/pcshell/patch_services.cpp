#include "shell/pcshell/patch_services.h"

#include <utility>

namespace pcshell {

PcPatchPlatform::PcPatchPlatform(qv::ui::Preferences* store, std::string folder, std::int32_t buildNumber,
                                 std::string versionText)
    : preferences(store), dataFolder(std::move(folder)), build(buildNumber), version(std::move(versionText)) {}

std::string PcPatchPlatform::snapshotFolder() { return {}; }

std::string PcPatchPlatform::releaseText() {
    std::lock_guard<std::mutex> hold(mutex_);
    // The install's completion file comes with the update service; until
    // then no release is installed.
    if (!releaseText_) releaseText_ = std::string();
    return *releaseText_;
}

}  // namespace pcshell
