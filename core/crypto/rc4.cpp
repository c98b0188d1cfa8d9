#include "core/crypto/rc4.h"

#include <utility>

#include "core/secure/wipe.h"

namespace qv::core {

void rc4Transform(std::uint8_t* data, std::size_t size, const std::uint8_t* key, std::size_t keySize) noexcept {
    std::uint8_t state[256];
    for (int i = 0; i < 256; ++i) state[i] = static_cast<std::uint8_t>(i);
    std::uint8_t j = 0;
    for (std::size_t i = 0; i < 256; ++i) {
        j = static_cast<std::uint8_t>(j + state[i] + key[i % keySize]);
        std::swap(state[i], state[j]);
    }
    std::uint8_t i = 0;
    j = 0;
    for (std::size_t n = 0; n < size; ++n) {
        i = static_cast<std::uint8_t>(i + 1);
        j = static_cast<std::uint8_t>(j + state[i]);
        std::swap(state[i], state[j]);
        data[n] ^= state[static_cast<std::uint8_t>(state[i] + state[j])];
    }
    secureWipe(state, sizeof state);
}

}  // namespace qv::core
