#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "core/patch/patch_ports.h"

namespace qv::ui {
class Preferences;
}

namespace pcshell {

// The shell's side of the update logic's ports. Their operations come with
// the update service; the platform knows its data folder, version and the
// installed release text.
class PcPatchFiles final : public qv::core::PatchFiles {};

class PcPatchNet final : public qv::core::PatchNet {};

class PcPatchPlatform final : public qv::core::PatchPlatform {
public:
    PcPatchPlatform(qv::ui::Preferences* preferences, std::string dataFolder, std::int32_t build, std::string version);

    std::string snapshotFolder() override;
    // Worked out once under the mutex and kept.
    std::string releaseText() override;

    qv::ui::Preferences* const preferences;
    const std::string dataFolder;
    const std::int32_t build;
    const std::string version;

private:
    std::mutex mutex_;
    std::optional<std::string> releaseText_;
};

// The update check of a packaged install; made by the start-up and run by the
// update service, which fills this seam.
class UpdateChecker {
public:
    virtual ~UpdateChecker() = default;
};

}  // namespace pcshell
