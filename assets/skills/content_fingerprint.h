#pragma once

#include <cstdint>
#include <string_view>

namespace qv::core {

// 64-bit FNV-1a with the standard prime but the program's own offset basis,
// so content fingerprints never collide with plain FNV hashes of the same
// bytes. Feed any number of byte runs; the value is taken at the end.
class ContentFingerprint {
public:
    static constexpr std::uint64_t kOffsetBasis = 0x14650fb0739d0383ULL;
    static constexpr std::uint64_t kPrime = 0x100000001b3ULL;

    void add(std::string_view bytes) {
        for (unsigned char byte : bytes) {
            state_ ^= byte;
            state_ *= kPrime;
        }
    }

    std::uint64_t value() const { return state_; }

private:
    std::uint64_t state_ = kOffsetBasis;
};

}  // namespace qv::core
