#pragma once

#include "assets/source/game_data_port.h"

#include <string>

namespace qv::ui {
class Preferences;
}

namespace pcshell {

// The PC platform's game-data port: the shell's asset chain and preferences.
class PcGameData final : public qv::core::GameDataPort {
public:
    // `assets` and `preferences` are the shell's and must outlive this.
    PcGameData(const qv::core::AssetSource* assets, qv::ui::Preferences& preferences, std::string patchFolder);

    const qv::core::AssetSource* assets() const override;
    std::string patchFolder() const override;
    // The stored zone, else the built-in default, else `fallback`; a value
    // of another kind than int32 counts as not stored.
    int lastZone(int fallback) const override;
    void setLastZone(int zone) override;

private:
    const qv::core::AssetSource* assets_;
    qv::ui::Preferences* preferences_;
    std::string patchFolder_;
};

}  // namespace pcshell
