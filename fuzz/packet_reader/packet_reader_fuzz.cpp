// Arbitrary received bytes through frame cutting, the server-side transforms,
// the compressed-packet decoder and the packet reader.
//
// Input: one mode byte, then the byte stream as it would arrive.
//   mode bit 0: the packet cipher is on (session key from the mode byte)
//   mode bit 1: the first payload goes through RC4 (Sarvel first reply)
//   mode bits 2-7: the size of the receive chunks (1 to 64 bytes)
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/crypto/rc4.h"
#include "core/errors/protocol_error.h"
#include "protocol/cipher/packet_cipher.h"
#include "protocol/compress/world_packet_decompress.h"
#include "protocol/net/frame_buffer.h"
#include "protocol/wire/reader.h"

namespace {

using qv::core::protocol::ProtocolError;
using qv::core::protocol::Reader;

constexpr std::size_t kMaxPayload = 65535;

// Reads the packet with a sequence of calls chosen by its own bytes.
void readAll(std::vector<std::uint8_t> payload) {
    Reader reader(std::move(payload));
    for (int step = 0; step < 64 && reader.remaining() > 0; ++step) {
        switch (reader.u8() % 8) {
            case 0: reader.u16(); break;
            case 1: reader.u32(); break;
            case 2: reader.u64(); break;
            case 3: reader.shortText(20); break;
            case 4: reader.text(512); break;
            case 5: reader.skip(reader.u8()); break;
            case 6: reader.expectEnd(); break;
            default: reader.u8(); break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t mode = data[0];
    const bool cipherOn = (mode & 1) != 0;
    bool rc4Pending = (mode & 2) != 0;
    const std::size_t chunk = (mode >> 2) + 1;
    const auto& settings = qv::core::protocol::defaultCipherSettings();
    const std::uint64_t sessionKey = 0x0101010101010101ull * mode;

    qv::core::net::FrameBuffer buffer;
    try {
        for (std::size_t at = 1; at < size; at += chunk) {
            buffer.append(data + at, std::min(chunk, size - at));
            std::vector<std::uint8_t> payload;
            while (buffer.cut(payload, kMaxPayload)) {
                if (rc4Pending) {
                    qv::core::rc4Transform(payload.data(), payload.size(), settings.rc4Key);
                    rc4Pending = false;
                }
                if (cipherOn) payload = qv::core::protocol::openServerPacket(std::move(payload), sessionKey, settings);
                readAll(qv::core::protocol::decompressWorldPacket(payload));
            }
        }
    } catch (const ProtocolError&) {
        // Refused input is the expected outcome for most of it.
    }
    return 0;
}
