#include "assets/source/preview_asset_source.h"

#include "assets/source/file_reader.h"
#include "core/json/value.h"

namespace qv::ui {
namespace {

constexpr const char* kBlobFolder = "/blobs/";
constexpr const char* kBlobMissing = "Önizleme blobu bulunamadı: ";
constexpr std::size_t kBlobNameLength = 64;

bool isLowerHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

bool isPreviewBlobName(std::string_view name) {
    if (name.size() != kBlobNameLength) return false;
    for (char c : name) {
        if (!isLowerHexDigit(c)) return false;
    }
    return true;
}

PreviewAssetSource::PreviewAssetSource(const qv::core::AssetSource& base) : base_(&base) {}

void PreviewAssetSource::replace(std::string previewFolder, std::shared_ptr<const qv::core::json::Value> manifest) {
    std::lock_guard lock(mutex_);
    previewFolder_ = std::move(previewFolder);
    manifest_ = std::move(manifest);
}

std::string PreviewAssetSource::read(const std::string& path) const {
    std::string folder;
    std::shared_ptr<const qv::core::json::Value> manifest;
    {
        std::lock_guard lock(mutex_);
        folder = previewFolder_;
        manifest = manifest_;
    }

    if (!folder.empty() && manifest && manifest->type == qv::core::json::Type::Object) {
        const qv::core::json::Value* entry = manifest->find(path);
        if (entry != nullptr && entry->type != qv::core::json::Type::Null) {
            // Only a digest names a blob: any other text (a path, "..", an
            // array's empty text) is refused without trying the disk or
            // falling through to the base.
            const std::string blob = entry->toString();
            std::string bytes;
            if (!isPreviewBlobName(blob) || !qv::core::readLayerFile(folder + kBlobFolder + blob, path, bytes)) {
                throw qv::core::AssetError(kBlobMissing + path);
            }
            return bytes;
        }
    }
    return base_->read(path);
}

}  // namespace qv::ui
