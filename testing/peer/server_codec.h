#pragma once

#include <cstdint>
#include <vector>

#include "protocol/cipher/cipher_settings.h"

namespace qv::testing {

// The server's side of the framing and the two packet transforms, written
// independently of the client's connection so that tests check one against
// the other.
class ServerCodec {
public:
    struct Options {
        bool openQv = true;
        // Sarvel only: the first packet to the client goes through RC4.
        bool rc4FirstReply = false;
        qv::core::protocol::CipherSettings cipher = qv::core::protocol::defaultCipherSettings();
    };

    explicit ServerCodec(Options options) : options_(std::move(options)) {}

    // From now on both directions use the packet cipher with this key.
    void enableCipher(std::uint64_t sessionKey);
    bool cipherOn() const { return cipherOn_; }

    // A whole frame (AA 55, length, block, 55 AA) carrying one server packet.
    std::vector<std::uint8_t> frame(const std::vector<std::uint8_t>& payload);
    // Only the transformed block of one server packet, without framing.
    std::vector<std::uint8_t> seal(const std::vector<std::uint8_t>& payload);

    // The plain packet of one client frame payload. Checks the sequence
    // numbers (1, 2, 3, ...) and the check value of enciphered packets;
    // throws std::runtime_error naming the fault.
    std::vector<std::uint8_t> open(std::vector<std::uint8_t> block);

    static std::vector<std::uint8_t> wrapFrame(const std::vector<std::uint8_t>& block);

private:
    Options options_;
    bool cipherOn_ = false;
    std::uint64_t sessionKey_ = 0;
    bool firstSent_ = false;
    std::uint32_t expectedSequence_ = 1;
};

}  // namespace qv::testing
