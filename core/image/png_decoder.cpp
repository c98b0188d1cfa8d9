#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "core/image/decoders.h"
#include "core/image/image_bytes.h"

namespace qv::core {
namespace {

using image_detail::ImageBytes;

constexpr std::string_view kSignature{"\x89PNG\r\n\x1a\n", 8};
constexpr size_t kMinFileSize = 20;
constexpr size_t kChunkOverhead = 12;   // length, type, CRC
constexpr size_t kIhdrSize = 13;
constexpr size_t kMaxPaletteEntries = 256;
constexpr size_t kMaxCompressedSize = 4194304;

constexpr uint32_t kChunkIhdr = 0x49484452;
constexpr uint32_t kChunkPlte = 0x504C5445;
constexpr uint32_t kChunkTrns = 0x74524E53;
constexpr uint32_t kChunkIdat = 0x49444154;
constexpr uint32_t kChunkIend = 0x49454E44;

constexpr int kGrey = 0;
constexpr int kRgb = 2;
constexpr int kPalette = 3;
constexpr int kGreyAlpha = 4;
constexpr int kRgba = 6;

enum Filter : uint8_t { kFilterNone, kFilterSub, kFilterUp, kFilterAverage, kFilterPaeth };

struct Rgba {
    uint8_t r, g, b, a;
};

struct PngInfo {
    bool haveHeader = false;
    uint32_t width = 0;
    uint32_t height = 0;
    int depth = 0;
    int colourType = 0;
    int interlace = 0;
    std::vector<Rgba> palette;
    std::vector<uint8_t> paletteAlpha;
    int greyKey = -1;                       // raw sample value, -1 = none
    std::array<int, 3> rgbKey{-1, -1, -1};  // raw sample values, -1 = none
    std::string compressed;
};

void readHeader(const ImageBytes& bytes, size_t data, uint32_t length, PngInfo& info) {
    if (length < kIhdrSize) throw std::runtime_error("Invalid PNG header");
    if (bytes.u8(data + 10) != 0 || bytes.u8(data + 11) != 0) {
        throw std::runtime_error("PNG compression type is not supported");
    }
    info.haveHeader = true;
    info.width = bytes.u32be(data);
    info.height = bytes.u32be(data + 4);
    info.depth = bytes.u8(data + 8);
    info.colourType = bytes.u8(data + 9);
    info.interlace = bytes.u8(data + 12);
}

void readPalette(const ImageBytes& bytes, size_t data, uint32_t length, PngInfo& info) {
    for (size_t at = 0; at + 3 <= length && info.palette.size() < kMaxPaletteEntries; at += 3) {
        const uint8_t* entry = bytes.at(data + at, 3);
        info.palette.push_back({entry[0], entry[1], entry[2], 255});
    }
}

void readTransparency(const ImageBytes& bytes, size_t data, uint32_t length, PngInfo& info) {
    if (!info.haveHeader) return;
    if (info.colourType == kPalette) {
        const uint8_t* table = bytes.at(data, std::min<size_t>(length, kMaxPaletteEntries));
        info.paletteAlpha.assign(table, table + std::min<size_t>(length, kMaxPaletteEntries));
    } else if (info.colourType == kGrey && length >= 2) {
        info.greyKey = bytes.u16be(data);
    } else if (info.colourType == kRgb && length >= 6) {
        for (size_t c = 0; c < 3; ++c) info.rgbKey[c] = bytes.u16be(data + 2 * c);
    }
}

void appendImageData(const ImageBytes& bytes, size_t data, uint32_t length, PngInfo& info) {
    if (length > kMaxCompressedSize - info.compressed.size()) throw std::runtime_error("PNG data is too large");
    info.compressed.append(reinterpret_cast<const char*>(bytes.at(data, length)), length);
}

PngInfo readChunks(const ImageBytes& bytes) {
    PngInfo info;
    size_t pos = kSignature.size();
    // Each step leaves room for at least one more chunk header, so size - pos >= 12 here.
    for (;;) {
        const uint32_t length = bytes.u32be(pos);
        if (length > bytes.size() - pos - kChunkOverhead) throw std::runtime_error("PNG chunk is incomplete");
        const uint32_t type = bytes.u32be(pos + 4);
        const size_t data = pos + 8;
        switch (type) {
            case kChunkIhdr: readHeader(bytes, data, length, info); break;
            case kChunkPlte: readPalette(bytes, data, length, info); break;
            case kChunkTrns: readTransparency(bytes, data, length, info); break;
            case kChunkIdat: appendImageData(bytes, data, length, info); break;
            case kChunkIend: return info;
            default: break;
        }
        if (pos + 2 * kChunkOverhead + length > bytes.size()) return info;
        pos += kChunkOverhead + length;
    }
}

int channelsOf(const PngInfo& info) {
    const int depth = info.depth;
    const bool lowDepth = depth == 1 || depth == 2 || depth == 4;
    switch (info.colourType) {
        case kGrey:
            if (lowDepth || depth == 8 || depth == 16) return 1;
            break;
        case kPalette:
            if (lowDepth || depth == 8) return 1;
            break;
        case kRgb:
            if (depth == 8 || depth == 16) return 3;
            break;
        case kGreyAlpha:
            if (depth == 8 || depth == 16) return 2;
            break;
        case kRgba:
            if (depth == 8 || depth == 16) return 4;
            break;
        default: break;
    }
    throw std::runtime_error("PNG colour type is not supported");
}

std::vector<uint8_t> inflateRows(const std::string& compressed, size_t size) {
    std::vector<uint8_t> out(size);
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) throw std::runtime_error("PNG zlib");
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&stream, Z_FINISH);
    const bool filled = stream.avail_out == 0;
    inflateEnd(&stream);
    if ((result != Z_STREAM_END && result != Z_BUF_ERROR) || !filled) {
        throw std::runtime_error("PNG data could not be decompressed");
    }
    return out;
}

uint8_t paeth(int left, int up, int upLeft) {
    const int estimate = left + up - upLeft;
    const int toLeft = std::abs(estimate - left);
    const int toUp = std::abs(estimate - up);
    const int toUpLeft = std::abs(estimate - upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft) return static_cast<uint8_t>(left);
    if (toUp <= toUpLeft) return static_cast<uint8_t>(up);
    return static_cast<uint8_t>(upLeft);
}

// Undoes the per-row filters in place; each row keeps its leading filter byte.
void unfilter(std::vector<uint8_t>& rows, size_t rowSize, size_t height, size_t unit) {
    const std::vector<uint8_t> zeros(rowSize, 0);
    const uint8_t* prev = zeros.data();
    for (size_t y = 0; y < height; ++y) {
        uint8_t* row = rows.data() + y * (rowSize + 1);
        const uint8_t filter = row[0];
        uint8_t* cur = row + 1;
        for (size_t i = 0; i < rowSize; ++i) {
            const int left = i >= unit ? cur[i - unit] : 0;
            const int up = prev[i];
            const int upLeft = i >= unit ? prev[i - unit] : 0;
            int predictor;
            switch (filter) {
                case kFilterNone: predictor = 0; break;
                case kFilterSub: predictor = left; break;
                case kFilterUp: predictor = up; break;
                case kFilterAverage: predictor = (left + up) / 2; break;
                case kFilterPaeth: predictor = paeth(left, up, upLeft); break;
                default: throw std::runtime_error("Invalid PNG filter");
            }
            cur[i] = static_cast<uint8_t>(cur[i] + predictor);
        }
        prev = cur;
    }
}

// Raw sample number `index` of an unfiltered row, at its own depth.
int rawSample(const uint8_t* row, size_t index, int depth) {
    switch (depth) {
        case 16: return row[2 * index] << 8 | row[2 * index + 1];
        case 8: return row[index];
        default: {
            const size_t bit = index * static_cast<size_t>(depth);
            const int shift = 8 - depth - static_cast<int>(bit % 8);
            return (row[bit / 8] >> shift) & ((1 << depth) - 1);
        }
    }
}

uint8_t toByte(int raw, int depth) {
    if (depth == 16) return static_cast<uint8_t>(raw >> 8);
    if (depth == 8) return static_cast<uint8_t>(raw);
    return static_cast<uint8_t>(raw * 255 / ((1 << depth) - 1));
}

Rgba convertPixel(const PngInfo& info, const uint8_t* row, size_t x, int channels) {
    const int depth = info.depth;
    const size_t first = x * static_cast<size_t>(channels);
    const auto raw = [&](int c) { return rawSample(row, first + static_cast<size_t>(c), depth); };
    switch (info.colourType) {
        case kGrey: {
            const int grey = raw(0);
            const uint8_t value = toByte(grey, depth);
            return {value, value, value, static_cast<uint8_t>(grey == info.greyKey ? 0 : 255)};
        }
        case kGreyAlpha: {
            const uint8_t value = toByte(raw(0), depth);
            return {value, value, value, toByte(raw(1), depth)};
        }
        case kRgb: {
            const int r = raw(0), g = raw(1), b = raw(2);
            const bool keyed = r == info.rgbKey[0] && g == info.rgbKey[1] && b == info.rgbKey[2];
            return {toByte(r, depth), toByte(g, depth), toByte(b, depth), static_cast<uint8_t>(keyed ? 0 : 255)};
        }
        case kRgba: return {toByte(raw(0), depth), toByte(raw(1), depth), toByte(raw(2), depth), toByte(raw(3), depth)};
        default: {
            const auto index = static_cast<size_t>(raw(0));
            if (index >= info.palette.size()) throw std::runtime_error("Invalid PNG palette index");
            Rgba colour = info.palette[index];
            if (index < info.paletteAlpha.size()) colour.a = info.paletteAlpha[index];
            return colour;
        }
    }
}

}  // namespace

RgbaImage decodePng(const std::string& data) {
    if (data.size() < kSignature.size() || std::string_view(data).substr(0, kSignature.size()) != kSignature) {
        throw std::runtime_error("Invalid PNG signature");
    }
    if (data.size() < kMinFileSize) throw std::runtime_error("Image size must be 1..1024 pixels");

    const ImageBytes bytes(data);
    const PngInfo info = readChunks(bytes);
    if (!info.haveHeader || info.width < 1 || info.width > kMaxImageSide || info.height < 1 ||
        info.height > kMaxImageSide) {
        throw std::runtime_error("Image size must be 1..1024 pixels");
    }
    if (info.interlace != 0) {
        throw std::runtime_error("Interlaced PNG is not supported; save the image without interlacing");
    }
    const int channels = channelsOf(info);
    if (info.colourType == kPalette && info.palette.empty()) throw std::runtime_error("PNG palette is missing");

    const size_t width = info.width;
    const size_t height = info.height;
    const size_t bitsPerPixel = static_cast<size_t>(channels * info.depth);
    const size_t rowSize = (bitsPerPixel * width + 7) / 8;
    const size_t unit = std::max<size_t>(1, bitsPerPixel / 8);
    std::vector<uint8_t> rows = inflateRows(info.compressed, (rowSize + 1) * height);
    unfilter(rows, rowSize, height, unit);

    RgbaImage image;
    image.width = static_cast<int32_t>(width);
    image.height = static_cast<int32_t>(height);
    image.pixels.resize(width * height * 4);
    uint8_t* out = image.pixels.data();
    for (size_t y = 0; y < height; ++y) {
        const uint8_t* row = rows.data() + y * (rowSize + 1) + 1;
        for (size_t x = 0; x < width; ++x) {
            const Rgba colour = convertPixel(info, row, x, channels);
            *out++ = colour.r;
            *out++ = colour.g;
            *out++ = colour.b;
            *out++ = colour.a;
        }
    }
    return image;
}

}  // namespace qv::core
