#pragma once

// The secret and the fixed labels of the pack archive format. The labels are
// part of the format (the tool that writes packs must use the same ones); the
// key material is handed in by the shell, which builds it at start-up. Both
// live here as settings with default values rather than inside the reader.

#include <array>
#include <cstddef>
#include <cstdint>

namespace qv::core {

template <std::size_t N>
using PackLabel = std::array<char, N>;

// A label from a string literal of exactly the label's length.
template <std::size_t N>
consteval PackLabel<N - 1> packLabel(const char (&text)[N]) {
    PackLabel<N - 1> label{};
    for (std::size_t i = 0; i + 1 < N; ++i) label[i] = text[i];
    return label;
}

struct PackLabels {
    PackLabel<9> v1Cipher = packLabel("QVPAK1ENC");
    PackLabel<9> v1Mac = packLabel("QVPAK1MAC");
    PackLabel<16> v2OuterCipher = packLabel("QVPAK2-OUTER-ENC");
    PackLabel<16> v2OuterMac = packLabel("QVPAK2-OUTER-MAC");
    PackLabel<16> v2InnerCipher = packLabel("QVPAK2-INNER-ENC");
    PackLabel<16> v2InnerMac = packLabel("QVPAK2-INNER-MAC");
    PackLabel<5> innerCounter = packLabel("QVCTR");
    PackLabel<13> lookup = packLabel("QVPAK2-LOOKUP");
};

using PackKeyMaterial = std::array<std::uint8_t, 32>;

inline constexpr PackKeyMaterial kDefaultPackKeyMaterial = {
    0x4c, 0x75, 0x6d, 0x6f, 0x72, 0x61, 0x51, 0x56, 0x2d, 0x70, 0x61, 0x63, 0x6b, 0x2d, 0x6b, 0x65,
    0x79, 0x2d, 0x6d, 0x61, 0x74, 0x65, 0x72, 0x69, 0x61, 0x6c, 0x2d, 0x76, 0x31, 0x00, 0x5a, 0xa5};

// Wipes its key material when it goes away, so copies held by archives and
// sources never outlive them in memory.
struct PackSettings {
    PackKeyMaterial keyMaterial = kDefaultPackKeyMaterial;
    PackLabels labels;

    PackSettings() = default;
    PackSettings(const PackSettings&) = default;
    PackSettings& operator=(const PackSettings&) = default;
    ~PackSettings();
};

}  // namespace qv::core
