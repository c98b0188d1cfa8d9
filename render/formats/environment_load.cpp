#include "render/formats/environment_load.h"

#include "render/formats/asset_path.h"
#include "render/formats/byte_reader.h"
#include "render/formats/textures.h"

namespace m3 {

std::int32_t TextureTable::load(const std::string& path) {
    std::string normalised = qv::core::checkAssetPath(path);
    if (const auto known = indices_.find(normalised); known != indices_.end()) return known->second;
    std::vector<std::uint8_t> bytes = loader_(normalised);
    ByteReader reader(std::move(bytes), normalised);
    TextureImage image;
    readTexture(image, reader);
    const auto index = std::int32_t(textures_.size());
    textures_.push_back(std::move(image));
    indices_.emplace(std::move(normalised), index);
    return index;
}

}  // namespace m3
