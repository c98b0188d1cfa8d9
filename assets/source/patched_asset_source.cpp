#include "assets/source/patched_asset_source.h"

#include "assets/source/file_reader.h"

namespace qv::core {
namespace {

constexpr const char* kDeletedFolder = "/.deleted/";

}  // namespace

PatchedAssetSource::PatchedAssetSource(std::shared_ptr<const AssetSource> base, std::string patchFolder)
    : base_(std::move(base)), patchFolder_(std::move(patchFolder)) {}

std::string PatchedAssetSource::read(const std::string& path) const {
    requireValidDataPath(path);
    if (!patchFolder_.empty()) {
        if (canOpenLayerFile(patchFolder_ + kDeletedFolder + path)) throw AssetError(path);
        std::string bytes;
        if (readLayerFile(patchFolder_ + "/" + path, path, bytes)) return bytes;
    }
    return base_->read(path);
}

}  // namespace qv::core
