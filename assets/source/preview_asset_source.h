#pragma once

#include "assets/source/asset_source.h"

#include <memory>
#include <mutex>
#include <string>

namespace qv::core::json {
class Value;
}

namespace qv::ui {

// Top of the asset chain: while a live preview of authored screens is loaded,
// the paths its manifest lists are served from the preview's blobs; every
// other read goes to the base. The manifest maps asset paths to blob names,
// and a blob name is only ever the SHA-256 digest of the blob's bytes (64
// lower-case hex digits), never a path.
class PreviewAssetSource final : public qv::core::AssetSource {
public:
    // `base` must outlive this source.
    explicit PreviewAssetSource(const qv::core::AssetSource& base);

    std::string read(const std::string& path) const override;

    // Swaps in the folder and manifest of a loaded preview, together; an
    // empty folder or null manifest turns the preview off again.
    void replace(std::string previewFolder, std::shared_ptr<const qv::core::json::Value> manifest);

private:
    const qv::core::AssetSource* base_;
    mutable std::mutex mutex_;
    std::string previewFolder_;
    std::shared_ptr<const qv::core::json::Value> manifest_;
};

// True when `name` has the form of a preview blob name.
bool isPreviewBlobName(std::string_view name);

}  // namespace qv::ui
