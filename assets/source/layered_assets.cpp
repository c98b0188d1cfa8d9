#include "assets/source/layered_assets.h"

#include "assets/source/file_reader.h"

namespace pcshell {
namespace {

constexpr const char* kNotFound = "Asset bulunamadı: ";

}  // namespace

LayeredAssets::LayeredAssets(std::vector<std::string> roots) : roots_(std::move(roots)) {}

std::string LayeredAssets::read(const std::string& path) const {
    qv::core::requireValidDataPath(path);
    std::string bytes;
    for (const std::string& root : roots_) {
        if (qv::core::readLayerFile(root + "/" + path, path, bytes)) return bytes;
    }
    throw qv::core::MissingAssetError(kNotFound + path, path);
}

}  // namespace pcshell
