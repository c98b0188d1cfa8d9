#include "shell/pcshell/pack_key.h"

#include <openssl/crypto.h>

namespace pcshell {

qv::core::PackSettings packSettings(const PackKeyTables& tables) {
    qv::core::PackKeyMaterial material{};
    for (std::size_t i = 0; i < material.size(); ++i) {
        material[i] = static_cast<std::uint8_t>(tables.first[i] ^ tables.second[i] ^ tables.third[31 - i]);
    }
    qv::core::PackSettings settings;
    settings.keyMaterial = material;
    OPENSSL_cleanse(material.data(), material.size());
    return settings;
}

}  // namespace pcshell
