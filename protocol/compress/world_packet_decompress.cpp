#include "protocol/compress/world_packet_decompress.h"

#include "core/errors/protocol_error.h"
#include "protocol/cipher/crc_register.h"
#include "protocol/opcodes/world.h"
#include "protocol/wire/reader.h"

namespace qv::core::protocol {
namespace {

constexpr std::size_t kHeadSize = 13;
constexpr std::uint32_t kMaxLength = 65535;
constexpr std::uint8_t kLiteralLimit = 32;   // control bytes below this start a literal run
constexpr std::uint32_t kLongLengthCode = 7;  // another byte extends the copy length

constexpr const char* kBadSize = "Invalid compressed world packet size.";
constexpr const char* kBadLiteral = "Missing LZF literal field.";
constexpr const char* kBadCopy = "Invalid LZF copy field.";
constexpr const char* kBadCheck = "Compressed packet CRC/size check failed.";
constexpr const char* kNested = "Nested compressed packets are not supported.";

}  // namespace

std::vector<std::uint8_t> decompressWorldPacket(const std::vector<std::uint8_t>& payload) {
    if (payload.empty() || payload[0] != op::kCompressed) return payload;

    Reader reader{std::vector<std::uint8_t>(payload)};
    reader.skip(1);
    const std::uint32_t compressedLength = reader.u32();
    const std::uint32_t plainLength = reader.u32();
    const std::uint32_t check = reader.u32();
    if (compressedLength < 1 || compressedLength > kMaxLength || plainLength < 1 || plainLength > kMaxLength ||
        compressedLength != payload.size() - kHeadSize) {
        protocol::refuse(kBadSize);
    }

    // Allocated once at its final size; the decoder never writes past it.
    std::vector<std::uint8_t> output(plainLength, 0);
    std::size_t d = 0;
    while (reader.remaining() > 0) {
        const std::uint8_t control = reader.u8();
        if (control < kLiteralLimit) {
            const std::size_t run = std::size_t{control} + 1;
            if (reader.remaining() < run || output.size() - d < run) protocol::refuse(kBadLiteral);
            for (std::size_t i = 0; i < run; ++i) output[d++] = reader.u8();
            continue;
        }
        std::uint32_t lengthCode = control >> 5;
        if (lengthCode == kLongLengthCode) lengthCode = std::uint32_t{reader.u8()} + kLongLengthCode;
        const std::uint8_t low = reader.u8();
        const std::int64_t source =
            static_cast<std::int64_t>(d) - static_cast<std::int64_t>((control & 31u) * 256u) - low - 1;
        const std::size_t copyLength = lengthCode + 2;
        if (source < 0 || static_cast<std::size_t>(source) >= d || output.size() - d < copyLength) protocol::refuse(kBadCopy);
        // Byte by byte: the copy may overlap the bytes it writes (runs).
        for (std::size_t i = 0; i < copyLength; ++i) output[d + i] = output[static_cast<std::size_t>(source) + i];
        d += copyLength;
    }
    if (d != plainLength || crcRegister(0, output.data(), output.size()) != check) protocol::refuse(kBadCheck);
    if (output[0] == op::kCompressed) protocol::refuse(kNested);
    return output;
}

}  // namespace qv::core::protocol
