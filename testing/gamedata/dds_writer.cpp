#include "testing/gamedata/dds_writer.h"

#include <algorithm>

#include "testing/gamedata/byte_writer.h"

namespace qv::testing {
namespace {

constexpr std::uint32_t kHeaderSize = 124;
constexpr std::uint32_t kPixelFormatSize = 32;
constexpr std::uint32_t kFlagsCapsHeightWidthPixelFormatMipCount = 0x1 | 0x2 | 0x4 | 0x1000 | 0x20000;
constexpr std::uint32_t kPixelFormatFourCc = 0x4;
constexpr std::uint32_t kCapsTextureMipmap = 0x1000 | 0x400000 | 0x8;

std::uint16_t rgb565(const Rgba8& c) {
    return static_cast<std::uint16_t>((c[0] >> 3) << 11 | (c[1] >> 2) << 5 | (c[2] >> 3));
}

// Colour block in four-colour mode (colour0 > colour1 = 0), every index 0.
void colourBlock(ByteWriter& out, const Rgba8& c) {
    out.u16(rgb565(c)).u16(0).u32(0);
}

// Mode 6: seven-bit endpoints with a shared low bit; with every index 0 a
// texel is endpoint 0, (c << 1) | p.
void bc7Block(ByteWriter& out, const Rgba8& c) {
    std::array<std::uint8_t, 16> block{};
    int bit = 0;
    auto put = [&](std::uint32_t value, int bits) {
        for (int i = 0; i < bits; ++i, ++bit) {
            if ((value >> i) & 1) block[bit / 8] |= static_cast<std::uint8_t>(1 << (bit % 8));
        }
    };
    put(1u << 6, 7);  // mode 6
    for (int channel = 0; channel < 4; ++channel) {
        put(c[channel] >> 1, 7);  // endpoint 0
        put(0, 7);                // endpoint 1
    }
    put(c[0] & 1, 1);  // p-bit of endpoint 0 (levelColour keeps every channel's low bit equal)
    put(0, 1);
    out.append(std::span<const std::uint8_t>(block));
}

}  // namespace

std::uint32_t fullChainLevels(std::uint32_t width, std::uint32_t height) {
    std::uint32_t levels = 1;
    while (width > 1 || height > 1) {
        width = std::max(1u, width / 2);
        height = std::max(1u, height / 2);
        ++levels;
    }
    return levels;
}

Rgba8 levelColour(DdsFormat format, const Rgba8& base, std::uint32_t level) {
    Rgba8 c = base;
    c[0] = static_cast<std::uint8_t>(base[0] - 24 * level);
    c[1] = static_cast<std::uint8_t>(base[1] + 16 * level);
    c[2] = static_cast<std::uint8_t>(base[2] + 40 * level);
    if (format == DdsFormat::Bc7) {
        const std::uint8_t low = c[0] & 1;
        for (auto& v : c) v = static_cast<std::uint8_t>((v & 0xFE) | low);
    }
    if (format == DdsFormat::Dxt1) c[3] = 255;
    if (format != DdsFormat::Bc7 && rgb565(c) == 0) c[0] = 8;
    return c;
}

Rgba8 decodedColour(DdsFormat format, const Rgba8& c) {
    if (format == DdsFormat::Bc7) return c;
    const std::uint16_t packed = rgb565(c);
    const std::uint8_t r5 = packed >> 11;
    const std::uint8_t g6 = (packed >> 5) & 0x3F;
    const std::uint8_t b5 = packed & 0x1F;
    return {static_cast<std::uint8_t>(r5 << 3 | r5 >> 2), static_cast<std::uint8_t>(g6 << 2 | g6 >> 4),
            static_cast<std::uint8_t>(b5 << 3 | b5 >> 2), format == DdsFormat::Dxt5 ? c[3] : std::uint8_t{255}};
}

std::vector<std::uint8_t> writeDds(const DdsSpec& spec) {
    const std::uint32_t levels = spec.levels != 0 ? spec.levels : fullChainLevels(spec.width, spec.height);
    ByteWriter out;
    out.append(std::string_view("DDS ", 4));
    out.u32(kHeaderSize).u32(kFlagsCapsHeightWidthPixelFormatMipCount).u32(spec.height).u32(spec.width);
    out.u32(0).u32(0).u32(spec.declaredLevels.value_or(levels));
    out.zeros(11 * 4);
    out.u32(kPixelFormatSize).u32(kPixelFormatFourCc);
    const char* fourCc = spec.format == DdsFormat::Dxt1 ? "DXT1" : spec.format == DdsFormat::Dxt5 ? "DXT5" : "DX10";
    out.append(std::string_view(fourCc, 4));
    out.zeros(5 * 4);
    out.u32(kCapsTextureMipmap).u32(spec.caps2).zeros(3 * 4);
    if (spec.format == DdsFormat::Bc7) out.u32(spec.dxgiFormat).u32(3).u32(0).u32(1).u32(0);

    std::uint32_t width = spec.width;
    std::uint32_t height = spec.height;
    for (std::uint32_t level = 0; level < levels; ++level) {
        const Rgba8 colour = levelColour(spec.format, spec.base, level);
        const std::uint32_t blocks = ((width + 3) / 4) * ((height + 3) / 4);
        for (std::uint32_t b = 0; b < blocks; ++b) {
            if (spec.format == DdsFormat::Bc7) {
                bc7Block(out, colour);
                continue;
            }
            if (spec.format == DdsFormat::Dxt5) {
                out.u8(colour[3]).u8(0).zeros(6);  // alpha0 > alpha1: index 0 is alpha0
            }
            colourBlock(out, colour);
        }
        width = std::max(1u, width / 2);
        height = std::max(1u, height / 2);
    }
    out.zeros(spec.trailingBytes);
    return out.vector();
}

}  // namespace qv::testing
