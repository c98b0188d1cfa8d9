#pragma once

#include "assets/source/asset_source.h"

#include <memory>
#include <string>

namespace qv::core {

// Files of the current patch snapshot folder over a base source. A file under
// "<folder>/.deleted/<path>" marks a file the patch removed; it hides the base
// and the patch copy alike. With an empty folder this is only the path check
// in front of the base.
class PatchedAssetSource final : public AssetSource {
public:
    PatchedAssetSource(std::shared_ptr<const AssetSource> base, std::string patchFolder);

    std::string read(const std::string& path) const override;

    const std::string& patchFolder() const { return patchFolder_; }

private:
    std::shared_ptr<const AssetSource> base_;
    std::string patchFolder_;
};

}  // namespace qv::core
