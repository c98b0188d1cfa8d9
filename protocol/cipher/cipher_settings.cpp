#include "protocol/cipher/cipher_settings.h"

namespace qv::core::protocol {

const CipherSettings& defaultCipherSettings() noexcept {
    static const CipherSettings settings;
    return settings;
}

}  // namespace qv::core::protocol
