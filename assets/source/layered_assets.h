#pragma once

#include "assets/source/asset_source.h"

#include <string>
#include <vector>

namespace pcshell {

// Plain directory roots searched first to last: the base of the asset chain
// when the client runs from loose files instead of packs.
class LayeredAssets final : public qv::core::AssetSource {
public:
    explicit LayeredAssets(std::vector<std::string> roots);

    // "Geçersiz veri yolu." for a path outside the data-path rule,
    // MissingAssetError "Asset bulunamadı: " + path when no root has the file.
    std::string read(const std::string& path) const override;

    const std::vector<std::string>& roots() const { return roots_; }

private:
    std::vector<std::string> roots_;
};

}  // namespace pcshell
