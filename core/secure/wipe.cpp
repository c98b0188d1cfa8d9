#include "core/secure/wipe.h"

#include <string.h>

namespace qv::core {

void secureWipe(void* data, std::size_t size) noexcept {
    if (data != nullptr && size != 0) ::explicit_bzero(data, size);
}

void secureWipe(std::string& text) noexcept {
    // data() of a std::string is valid for capacity() + 1 bytes.
    secureWipe(text.data(), text.capacity());
}

void secureWipe(std::u16string& text) noexcept {
    secureWipe(text.data(), text.capacity() * sizeof(char16_t));
}

void secureWipe(std::vector<unsigned char>& bytes) noexcept {
    secureWipe(bytes.data(), bytes.capacity());
}

}  // namespace qv::core
