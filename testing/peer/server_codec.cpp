#include "testing/peer/server_codec.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "protocol/cipher/crc_register.h"
#include "protocol/cipher/packet_cipher.h"
#include "core/crypto/rc4.h"

namespace qv::testing {
namespace {

std::uint32_t u32At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

}  // namespace

void ServerCodec::enableCipher(std::uint64_t sessionKey) {
    cipherOn_ = true;
    sessionKey_ = sessionKey;
}

std::vector<std::uint8_t> ServerCodec::wrapFrame(const std::vector<std::uint8_t>& block) {
    std::vector<std::uint8_t> out;
    out.reserve(block.size() + 6);
    out.push_back(0xAA);
    out.push_back(0x55);
    out.push_back(static_cast<std::uint8_t>(block.size()));
    out.push_back(static_cast<std::uint8_t>(block.size() >> 8));
    out.insert(out.end(), block.begin(), block.end());
    out.push_back(0x55);
    out.push_back(0xAA);
    return out;
}

std::vector<std::uint8_t> ServerCodec::seal(const std::vector<std::uint8_t>& payload) {
    std::vector<std::uint8_t> block = payload;
    if (cipherOn_) {
        // Marker, two bytes the client ignores, a zero byte, then the packet.
        block.assign(payload.size() + 5, 0);
        block[0] = options_.cipher.serverMarker[0];
        block[1] = options_.cipher.serverMarker[1];
        block[2] = 0x5A;
        block[3] = 0xA5;
        std::copy(payload.begin(), payload.end(), block.begin() + 5);
        qv::core::protocol::applyPacketKeystream(block.data(), block.size(), sessionKey_, options_.cipher);
    }
    if (!options_.openQv && options_.rc4FirstReply && !firstSent_) {
        qv::core::rc4Transform(block.data(), block.size(), options_.cipher.rc4Key);
    }
    firstSent_ = true;
    return block;
}

std::vector<std::uint8_t> ServerCodec::frame(const std::vector<std::uint8_t>& payload) {
    return wrapFrame(seal(payload));
}

std::vector<std::uint8_t> ServerCodec::open(std::vector<std::uint8_t> block) {
    if (!options_.openQv) qv::core::rc4Transform(block.data(), block.size(), options_.cipher.rc4Key);
    if (!cipherOn_) return block;
    if (block.size() < 9) throw std::runtime_error("enciphered client packet of " + std::to_string(block.size()) + " bytes");
    qv::core::protocol::applyPacketKeystream(block.data(), block.size(), sessionKey_, options_.cipher);
    const std::uint32_t sequence = u32At(block, 0);
    if (sequence != expectedSequence_) {
        throw std::runtime_error("client sequence " + std::to_string(sequence) + ", expected " +
                                 std::to_string(expectedSequence_));
    }
    ++expectedSequence_;
    const std::size_t checked = block.size() - 4;
    if (u32At(block, checked) != qv::core::protocol::crcRegister(0xFFFFFFFFu, block.data(), checked)) {
        throw std::runtime_error("client check value mismatch");
    }
    return {block.begin() + 4, block.begin() + static_cast<std::ptrdiff_t>(checked)};
}

}  // namespace qv::testing
