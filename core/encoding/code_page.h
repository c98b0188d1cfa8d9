#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The game server speaks Windows-1254 (Turkish); everything inside the client
// is UTF-8. These are the only places where the two meet.
namespace qv::core {

// Server text for display: kept as it is when it is ASCII or valid UTF-8,
// otherwise every byte is read as Windows-1254 (never a partial conversion).
std::string ensureUtf8(std::string_view text);

// UTF-8 to Windows-1254 bytes; a character the code page lacks becomes "?".
std::string utf8ToLegacyText(std::string_view utf8);

// Lower-cases single-byte text (server text or Latin-1) byte by byte.
std::string latinLower(std::string text);

}  // namespace qv::core

namespace qv::core::text {

// The code point of one Windows-1254 byte (U+FFFD where the code page has none).
std::uint32_t legacyCodePoint(unsigned char byte);

// True when utf8ToLegacyText would not need a "?" of its own.
bool isLegacyEncodable(std::string_view utf8);

// The check on player text before it goes to the server: trims control bytes
// and spaces at both ends, refuses empty text, line breaks, zero bytes, text
// the code page cannot carry and text longer than maxBytes code-page bytes.
// Returns the trimmed UTF-8 text; throws ProtocolError (code 0) otherwise.
std::string encodeForServer(std::string_view utf8, std::size_t maxBytes);

// Each byte taken as the code point of the same value (ISO-8859-1).
std::string latin1ToUtf8(std::string_view text);

}  // namespace qv::core::text
