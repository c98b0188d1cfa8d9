#include "testing/gamedata/asset_keys_file.h"

#include "testing/gamedata/byte_writer.h"

namespace qv::testing {

std::string writeAssetKeysFile(const AssetKeysFile& file) {
    ByteWriter out;
    out.append(file.magic).append(file.textureKey).append(file.tileLayerKey).append(file.tail);
    return out.take();
}

}  // namespace qv::testing
