#pragma once

namespace qv::core::protocol {

class Reader;

// The server's answers to the format queries of the world entry. Each answer
// carries accepted (u8), format (u8) and reason (u8) and ends there.

// True when the packet is the 0xE9 0xE6 0x0C answer (the reader is then past
// it); a refusal throws "The server did not accept the item context format."
// (code 5). Any other packet is left unread and gives false.
bool readItemContextFormatReply(Reader& reader);

// The 0xE9 0xE6 0x0D answer, read from its fourth byte; a refusal throws
// "The server did not accept the mail item ID format." (code 5).
void readMailIdFormatReply(Reader& reader);

// The item-origin answer, read from its fourth byte: confirmed, refused
// (code 5) or malformed (code 0).
void readItemOriginFormatReply(Reader& reader);

}  // namespace qv::core::protocol
