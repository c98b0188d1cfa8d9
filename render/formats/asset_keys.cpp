#include "render/formats/asset_keys.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "core/bytes/bounded_reader.h"
#include "render/formats/format_settings.h"

namespace m3 {

void installAssetKeys(std::vector<std::uint8_t> bytes) {
    qv::core::BoundedReader reader(std::move(bytes), kAssetKeysPath);
    char magic[8];
    reader.read(magic, sizeof magic);
    if (std::memcmp(magic, kAssetKeysMagic, sizeof magic) != 0) {
        throw std::runtime_error(reader.name() + ": not an asset key file");
    }
    // Read straight into the copy, whose destructor wipes the keys on every
    // way out.
    FormatSettings settings = *formatSettings();
    reader.read(settings.textureKey.emplace().data(), sizeof(AssetKey));
    reader.read(settings.tileLayerKey.emplace().data(), sizeof(AssetKey));
    reader.expectEnd();
    installFormatSettings(settings);
}

void installAssetKeys(const AssetLoader& loader) { installAssetKeys(loader(kAssetKeysPath)); }

}  // namespace m3
