#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "core/image/decoders.h"
#include "core/image/image_bytes.h"

namespace qv::core {
namespace {

using image_detail::ImageBytes;

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kMinFileSize = 54;
constexpr uint32_t kMinInfoSize = 40;
constexpr uint32_t kInfoSizeWithAlphaMask = 56;

constexpr size_t kPixelOffsetAt = 10;
constexpr size_t kInfoSizeAt = 14;
constexpr size_t kWidthAt = 18;
constexpr size_t kHeightAt = 22;
constexpr size_t kBitCountAt = 28;
constexpr size_t kCompressionAt = 30;
constexpr size_t kColoursUsedAt = 46;
constexpr size_t kMasksAt = 54;
constexpr size_t kAlphaMaskAt = 66;
constexpr size_t kMinSizeWithMasks = 66;
constexpr size_t kMinSizeWithAlphaMask = 70;

constexpr uint32_t kCompressionNone = 0;
constexpr uint32_t kCompressionBitFields = 3;
constexpr uint32_t kMaxPaletteEntries = 256;
constexpr size_t kPaletteEntrySize = 4;

struct Masks {
    std::array<uint32_t, 4> channel{};  // red, green, blue, alpha
    bool hasAlpha = false;
};

void checkFormat(uint32_t compression, uint16_t bitCount) {
    if (compression == kCompressionBitFields) {
        if (bitCount == 16 || bitCount == 32) return;
        throw std::runtime_error("Compressed BMP is not supported");
    }
    if (compression != kCompressionNone) throw std::runtime_error("Compressed BMP is not supported");
    switch (bitCount) {
        case 1: case 4: case 8: case 16: case 24: case 32: return;
        default: throw std::runtime_error("BMP bit depth is not supported");
    }
}

Masks readMasks(const ImageBytes& bytes, uint32_t compression, uint32_t infoSize, uint16_t bitCount) {
    Masks masks;
    if (compression == kCompressionBitFields) {
        if (bytes.size() < kMinSizeWithMasks) throw std::runtime_error("BMP mask is missing");
        for (size_t c = 0; c < 3; ++c) masks.channel[c] = bytes.u32le(kMasksAt + 4 * c);
        if (infoSize >= kInfoSizeWithAlphaMask && bytes.size() >= kMinSizeWithAlphaMask) {
            masks.channel[3] = bytes.u32le(kAlphaMaskAt);
            masks.hasAlpha = true;
        }
    } else if (bitCount == 16) {
        masks.channel = {0x7C00, 0x03E0, 0x001F, 0};
    } else if (bitCount == 32) {
        masks.channel = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
        masks.hasAlpha = true;
    }
    return masks;
}

std::vector<std::array<uint8_t, 4>> readPalette(const ImageBytes& bytes, uint32_t infoSize, uint16_t bitCount) {
    const uint32_t used = bytes.u32le(kColoursUsedAt);
    const uint32_t count = used == 0 ? 1u << bitCount : std::min(used, kMaxPaletteEntries);
    const size_t start = kFileHeaderSize + infoSize;
    if (!bytes.has(start, size_t{count} * kPaletteEntrySize)) throw std::runtime_error("BMP palette is missing");
    std::vector<std::array<uint8_t, 4>> palette(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* bgr = bytes.at(start + i * kPaletteEntrySize, 3);
        palette[i] = {bgr[2], bgr[1], bgr[0], 255};
    }
    return palette;
}

uint8_t maskedChannel(uint32_t value, uint32_t mask, uint8_t whenNoMask) {
    if (mask == 0) return whenNoMask;
    const int shift = std::countr_zero(mask);
    const uint64_t bits = (value >> shift) & (mask >> shift);
    return static_cast<uint8_t>(bits * 255 / (mask >> shift));
}

}  // namespace

RgbaImage decodeBmp(const std::string& data) {
    const ImageBytes bytes(data);
    if (bytes.size() < kMinFileSize || data[0] != 'B' || data[1] != 'M') throw std::runtime_error("Invalid BMP header");
    const uint32_t infoSize = bytes.u32le(kInfoSizeAt);
    if (infoSize < kMinInfoSize || !bytes.has(kFileHeaderSize, infoSize)) throw std::runtime_error("Invalid BMP header");

    const auto width = static_cast<int32_t>(bytes.u32le(kWidthAt));
    const auto storedHeight = static_cast<int32_t>(bytes.u32le(kHeightAt));
    const bool topDown = storedHeight < 0;
    // INT32_MIN has no positive counterpart; it is out of range either way.
    const int64_t absHeight = topDown ? -int64_t{storedHeight} : storedHeight;
    checkImageSize(width, absHeight > kMaxImageSide ? 0 : static_cast<int32_t>(absHeight));
    const auto height = static_cast<int32_t>(absHeight);

    const uint16_t bitCount = bytes.u16le(kBitCountAt);
    const uint32_t compression = bytes.u32le(kCompressionAt);
    checkFormat(compression, bitCount);

    const size_t stride = ((size_t{bitCount} * static_cast<size_t>(width) + 31) / 32) * 4;
    const uint32_t pixelOffset = bytes.u32le(kPixelOffsetAt);
    if (!bytes.has(pixelOffset, stride * static_cast<size_t>(height))) throw std::runtime_error("BMP data is incomplete");

    const Masks masks = readMasks(bytes, compression, infoSize, bitCount);
    std::vector<std::array<uint8_t, 4>> palette;
    if (bitCount <= 8) palette = readPalette(bytes, infoSize, bitCount);

    RgbaImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    bool anyAlpha = false;
    for (int32_t y = 0; y < height; ++y) {
        const int32_t stored = topDown ? y : height - 1 - y;
        const uint8_t* row = bytes.at(pixelOffset + static_cast<size_t>(stored) * stride, stride);
        uint8_t* out = image.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
        for (int32_t x = 0; x < width; ++x, out += 4) {
            const auto ux = static_cast<size_t>(x);
            if (bitCount <= 8) {
                const size_t bit = ux * bitCount;
                const int shift = 8 - bitCount - static_cast<int>(bit % 8);
                const size_t index = (row[bit / 8] >> shift) & ((1u << bitCount) - 1);
                if (index >= palette.size()) throw std::runtime_error("Invalid BMP palette index");
                std::copy(palette[index].begin(), palette[index].end(), out);
            } else if (bitCount == 24) {
                const uint8_t* bgr = row + ux * 3;
                out[0] = bgr[2];
                out[1] = bgr[1];
                out[2] = bgr[0];
                out[3] = 255;
            } else {
                const uint8_t* p = row + ux * (bitCount / 8);
                uint32_t value = p[0] | uint32_t{p[1]} << 8;
                if (bitCount == 32) value |= uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
                for (size_t c = 0; c < 3; ++c) out[c] = maskedChannel(value, masks.channel[c], 0);
                out[3] = masks.hasAlpha ? maskedChannel(value, masks.channel[3], 255) : 255;
                anyAlpha = anyAlpha || out[3] > 0;
            }
        }
    }
    // Many writers leave the alpha byte of 32-bit pictures zero; a channel with
    // no alpha anywhere means "no alpha", not "fully transparent".
    if (bitCount >= 16 && bitCount != 24 && masks.hasAlpha && masks.channel[3] != 0 && !anyAlpha) {
        for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
    }
    return image;
}

}  // namespace qv::core
