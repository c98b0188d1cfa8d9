#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/image/decoders.h"
#include "testing/support/seeds.h"

namespace qv::core::test {

using Decoder = RgbaImage (*)(const std::string&);

// The fuzz target picks the decoder from the first byte of its input.
enum class SeedFormat : char { Png = 0, Bmp = 1, Tga = 2, Jpeg = 3 };

inline void writeDecoderSeed(SeedFormat format, std::string_view name, std::string_view file) {
    std::string seed(1, static_cast<char>(format));
    seed.append(file);
    qv::testing::writeSeed("image_decoders", name, seed);
}

// A file written byte by byte, for headers a test spells out in full.
inline std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (const int v : values) out.push_back(static_cast<char>(v));
    return out;
}

inline std::string pixelsOf(const RgbaImage& image) {
    return {reinterpret_cast<const char*>(image.pixels.data()), image.pixels.size()};
}

// Returns the failure text of decoding `file`, or "" when it decoded.
inline std::string errorOf(Decoder decode, const std::string& file) {
    try {
        decode(file);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "";
}

// Every prefix and many single-byte changes of a good file either decode to a
// well-formed picture or fail with a runtime_error: never a crash or an overread.
inline void expectRobust(Decoder decode, const std::string& file) {
    const auto check = [&](const std::string& input) {
        try {
            const RgbaImage image = decode(input);
            ASSERT_GE(image.width, 1);
            ASSERT_LE(image.width, kMaxImageSide);
            ASSERT_GE(image.height, 1);
            ASSERT_LE(image.height, kMaxImageSide);
            ASSERT_EQ(image.pixels.size(), size_t(image.width) * size_t(image.height) * 4);
        } catch (const std::runtime_error&) {
        }
    };
    for (size_t size = 0; size < file.size(); ++size) check(file.substr(0, size));
    const size_t step = file.size() / 512 + 1;
    for (size_t at = 0; at < file.size(); at += step) {
        for (const char value : {'\x00', '\xFF'}) {
            std::string changed = file;
            changed[at] = value;
            check(changed);
        }
        for (const int flip : {0x01, 0x80}) {
            std::string changed = file;
            changed[at] = static_cast<char>(changed[at] ^ flip);
            check(changed);
        }
    }
}

}  // namespace qv::core::test
