#pragma once

#include <cstdint>
#include <vector>

namespace qv::core::protocol {

// The server may pack one world packet into an LZF-compressed packet of
// opcode 0x42:
//   0x42, compressedLength (u32), plainLength (u32), check (u32), body
// Both lengths are 1 to 65,535; compressedLength is exactly the body's size;
// check is the CRC register (started at 0, no final inversion) of the
// decompressed bytes. Any other payload comes back as an unchanged copy.
// Failures are ProtocolError code 0; nothing is returned half-decoded.
std::vector<std::uint8_t> decompressWorldPacket(const std::vector<std::uint8_t>& payload);

}  // namespace qv::core::protocol
