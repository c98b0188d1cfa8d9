#include "protocol/cipher/crc_register.h"

#include <gtest/gtest.h>

#include <string_view>

namespace qv::core::protocol {
namespace {

std::uint32_t registerOf(std::uint32_t start, std::string_view text) {
    return crcRegister(start, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// The bit-by-bit definition the table must agree with.
std::uint32_t bitwise(std::uint32_t crc, std::string_view text) {
    for (unsigned char byte : text) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return crc;
}

TEST(CrcRegister, IsTheStandardCrcWithoutFinalInversion) {
    EXPECT_EQ(registerOf(0xFFFFFFFFu, "123456789") ^ 0xFFFFFFFFu, 0xCBF43926u);
    EXPECT_EQ(registerOf(0, ""), 0u);
    for (std::string_view text : {"a", "123456789", "\x42\x00\xFF packet"}) {
        EXPECT_EQ(registerOf(0, text), bitwise(0, text));
        EXPECT_EQ(registerOf(0xFFFFFFFFu, text), bitwise(0xFFFFFFFFu, text));
    }
}

}  // namespace
}  // namespace qv::core::protocol
