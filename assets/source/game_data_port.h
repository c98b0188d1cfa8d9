#pragma once

#include <string>

namespace qv::core {

class AssetSource;

// What the game's data loaders need from the platform: the top of the asset
// chain, the patch snapshot folder and the zone remembered between runs.
struct GameDataPort {
    virtual ~GameDataPort() = default;
    // Not owned; lives as long as the platform.
    virtual const AssetSource* assets() const = 0;
    // Empty when there is no patch snapshot.
    virtual std::string patchFolder() const = 0;
    virtual int lastZone(int fallback) const = 0;
    virtual void setLastZone(int zone) = 0;

protected:
    GameDataPort() = default;
    GameDataPort(const GameDataPort&) = default;
    GameDataPort& operator=(const GameDataPort&) = default;
};

}  // namespace qv::core
