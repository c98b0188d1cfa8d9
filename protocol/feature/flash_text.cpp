#include "protocol/feature/flash_text.h"

#include <optional>

#include "core/encoding/code_page.h"
#include "core/errors/protocol_error.h"
#include "protocol/wire/reader.h"

namespace qv::core::protocol {

std::string readFlashText(Reader& reader, std::size_t maximum) {
    const std::optional<std::uint64_t> length = reader.distanceTo(0);
    if (!length || *length > maximum) throw ProtocolError("Eksik flash metni", ProtocolError::kMalformed);
    std::string text = ensureUtf8(reader.raw(*length));
    reader.skip(1);
    return text;
}

}  // namespace qv::core::protocol
