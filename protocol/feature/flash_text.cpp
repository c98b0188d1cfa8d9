#include "protocol/feature/flash_text.h"

#include <algorithm>
#include <string_view>

#include "core/encoding/code_page.h"
#include "protocol/wire/protocol_error.h"
#include "protocol/wire/reader.h"

namespace qv::core::protocol {

std::string readFlashText(Reader& reader, std::size_t maximum) {
    const auto& bytes = reader.bytes();
    const auto start = bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() - reader.remaining());
    const auto terminator = std::find(start, bytes.end(), std::uint8_t{0});
    const auto length = static_cast<std::size_t>(terminator - start);
    if (terminator == bytes.end() || length > maximum) {
        throw ProtocolError("Eksik flash metni", ProtocolError::kMalformed);
    }
    const std::string_view raw(reinterpret_cast<const char*>(bytes.data()) + (bytes.size() - reader.remaining()),
                               length);
    std::string text = ensureUtf8(raw);
    reader.skip(length + 1);
    return text;
}

}  // namespace qv::core::protocol
