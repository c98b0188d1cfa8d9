#include "testing/gamedata/memory_loader.h"

#include "assets/source/asset_source.h"

namespace qv::testing {

m3::AssetLoader memoryLoader(DataFiles files) {
    return sharedMemoryLoader(std::make_shared<const DataFiles>(std::move(files)));
}

m3::AssetLoader sharedMemoryLoader(std::shared_ptr<const DataFiles> files) {
    return [shared = std::move(files)](const std::string& path) {
        const auto found = shared->find(path);
        if (found == shared->end()) throw core::MissingAssetError("Asset unavailable: " + path, path);
        return std::vector<std::uint8_t>(found->second.begin(), found->second.end());
    };
}

m3::AssetLoader CountedFiles::loader() {
    return [this](const std::string& path) {
        ++reads[path];
        const auto found = files.find(path);
        if (found == files.end()) throw core::MissingAssetError("Asset unavailable: " + path, path);
        return std::vector<std::uint8_t>(found->second.begin(), found->second.end());
    };
}

}  // namespace qv::testing
