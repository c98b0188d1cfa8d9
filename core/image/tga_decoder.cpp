#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "core/image/decoders.h"
#include "core/image/image_bytes.h"

namespace qv::core {
namespace {

using image_detail::ImageBytes;
using Rgba = std::array<uint8_t, 4>;

constexpr size_t kHeaderSize = 18;
constexpr size_t kIdLengthAt = 0;
constexpr size_t kMapTypeAt = 1;
constexpr size_t kImageTypeAt = 2;
constexpr size_t kFirstMapIndexAt = 3;
constexpr size_t kMapLengthAt = 5;
constexpr size_t kMapEntrySizeAt = 7;
constexpr size_t kWidthAt = 12;
constexpr size_t kHeightAt = 14;
constexpr size_t kPixelDepthAt = 16;
constexpr size_t kDescriptorAt = 17;

constexpr uint8_t kImageColourMapped = 1;
constexpr uint8_t kImageTrueColour = 2;
constexpr uint8_t kImageGrey = 3;
constexpr uint8_t kRunLengthFlag = 8;      // image types 9, 10, 11
constexpr uint8_t kMapPresent = 1;

constexpr uint8_t kAlphaBitsMask = 0x0F;
constexpr uint8_t kRightToLeft = 0x10;
constexpr uint8_t kTopFirst = 0x20;
constexpr uint8_t kRepeatPacket = 0x80;
constexpr uint8_t kPacketCountMask = 0x7F;

enum class Kind { ColourMapped, TrueColour, Grey };

struct TgaInfo {
    Kind kind = Kind::TrueColour;
    bool runLength = false;
    int depth = 0;
    bool hasAlphaBits = false;
    int32_t width = 0;
    int32_t height = 0;
    uint8_t descriptor = 0;
    uint16_t firstMapIndex = 0;
    std::vector<Rgba> map;
};

size_t bytesPerPixel(int depth) { return static_cast<size_t>(depth + 7) / 8; }

// True-colour or grey value at `p` of the given depth (15-bit map entries read as 16-bit).
Rgba convert(const uint8_t* p, int depth, bool grey, bool hasAlphaBits) {
    if (grey) return {p[0], p[0], p[0], depth == 16 ? p[1] : uint8_t{255}};
    switch (depth) {
        case 32: return {p[2], p[1], p[0], hasAlphaBits ? p[3] : uint8_t{255}};
        case 24: return {p[2], p[1], p[0], 255};
        default: {
            const unsigned value = p[0] | unsigned{p[1]} << 8;
            const auto five = [](unsigned bits) { return static_cast<uint8_t>((bits & 31) * 255 / 31); };
            const bool clear = hasAlphaBits && (value & 0x8000) == 0;
            return {five(value >> 10), five(value >> 5), five(value), static_cast<uint8_t>(clear ? 0 : 255)};
        }
    }
}

Kind kindOf(uint8_t imageType) {
    switch (imageType & ~kRunLengthFlag) {
        case kImageColourMapped: return Kind::ColourMapped;
        case kImageTrueColour: return Kind::TrueColour;
        case kImageGrey: return Kind::Grey;
        default: throw std::runtime_error("TGA image type is not supported");
    }
}

void checkDepth(const TgaInfo& info, uint8_t mapType) {
    const int depth = info.depth;
    bool ok = false;
    switch (info.kind) {
        case Kind::TrueColour: ok = depth == 16 || depth == 24 || depth == 32; break;
        case Kind::Grey: ok = depth == 8 || depth == 16; break;
        case Kind::ColourMapped: ok = depth == 8 && mapType == kMapPresent; break;
    }
    if (!ok) throw std::runtime_error("TGA bit depth is not supported");
}

// Reads the colour map (when present) and returns where the pixel data starts.
size_t readColourMap(const ImageBytes& bytes, TgaInfo& info) {
    const size_t start = kHeaderSize + bytes.u8(kIdLengthAt);
    if (bytes.u8(kMapTypeAt) != kMapPresent) return start;
    const int entryBits = bytes.u8(kMapEntrySizeAt);
    if (entryBits != 15 && entryBits != 16 && entryBits != 24 && entryBits != 32) {
        throw std::runtime_error("TGA palette is not supported");
    }
    const size_t entrySize = bytesPerPixel(entryBits);
    const size_t length = bytes.u16le(kMapLengthAt);
    if (!bytes.has(start, length * entrySize)) throw std::runtime_error("TGA palette is missing");
    const int depth = entryBits == 15 ? 16 : entryBits;
    info.firstMapIndex = bytes.u16le(kFirstMapIndexAt);
    info.map.resize(length);
    for (size_t i = 0; i < length; ++i) {
        info.map[i] = convert(bytes.at(start + i * entrySize, entrySize), depth, false, info.hasAlphaBits);
    }
    return start + length * entrySize;
}

Rgba pixelAt(const TgaInfo& info, const uint8_t* p) {
    if (info.kind != Kind::ColourMapped) return convert(p, info.depth, info.kind == Kind::Grey, info.hasAlphaBits);
    const int index = int{p[0]} - int{info.firstMapIndex};
    if (index < 0 || static_cast<size_t>(index) >= info.map.size()) throw std::runtime_error("Invalid TGA palette index");
    return info.map[static_cast<size_t>(index)];
}

// Places pixels in stored order into the picture, honouring the descriptor's orientation.
class PixelSink {
public:
    explicit PixelSink(RgbaImage& image, uint8_t descriptor)
        : image_(image), topFirst_((descriptor & kTopFirst) != 0), mirrored_((descriptor & kRightToLeft) != 0) {}

    void put(size_t index, const Rgba& colour) {
        const auto width = static_cast<size_t>(image_.width);
        const auto height = static_cast<size_t>(image_.height);
        const size_t storedRow = index / width;
        const size_t storedCol = index % width;
        const size_t row = topFirst_ ? storedRow : height - 1 - storedRow;
        const size_t col = mirrored_ ? width - 1 - storedCol : storedCol;
        std::copy(colour.begin(), colour.end(), image_.pixels.begin() + static_cast<ptrdiff_t>((row * width + col) * 4));
    }

private:
    RgbaImage& image_;
    bool topFirst_;
    bool mirrored_;
};

void readPlain(const ImageBytes& bytes, size_t start, const TgaInfo& info, PixelSink& sink, size_t total) {
    const size_t size = bytesPerPixel(info.depth);
    if (!bytes.has(start, total * size)) throw std::runtime_error("TGA data is incomplete");
    for (size_t i = 0; i < total; ++i) sink.put(i, pixelAt(info, bytes.at(start + i * size, size)));
}

void readRunLength(const ImageBytes& bytes, size_t pos, const TgaInfo& info, PixelSink& sink, size_t total) {
    const size_t size = bytesPerPixel(info.depth);
    for (size_t done = 0; done < total;) {
        if (!bytes.has(pos, 1)) throw std::runtime_error("TGA data is incomplete");
        const uint8_t header = bytes.u8(pos++);
        const size_t count = (header & kPacketCountMask) + 1u;
        if (count > total - done) throw std::runtime_error("TGA RLE overflow");
        const bool repeat = (header & kRepeatPacket) != 0;
        const size_t stored = repeat ? size : count * size;
        if (!bytes.has(pos, stored)) throw std::runtime_error("TGA data is incomplete");
        if (repeat) {
            const Rgba colour = pixelAt(info, bytes.at(pos, size));
            for (size_t i = 0; i < count; ++i) sink.put(done++, colour);
        } else {
            for (size_t i = 0; i < count; ++i) sink.put(done++, pixelAt(info, bytes.at(pos + i * size, size)));
        }
        pos += stored;
    }
}

}  // namespace

RgbaImage decodeTga(const std::string& data) {
    const ImageBytes bytes(data);
    if (bytes.size() < kHeaderSize) throw std::runtime_error("Invalid TGA header");
    TgaInfo info;
    info.width = bytes.u16le(kWidthAt);
    info.height = bytes.u16le(kHeightAt);
    checkImageSize(info.width, info.height);
    const uint8_t imageType = bytes.u8(kImageTypeAt);
    info.kind = kindOf(imageType);
    info.runLength = (imageType & kRunLengthFlag) != 0;
    info.depth = bytes.u8(kPixelDepthAt);
    info.descriptor = bytes.u8(kDescriptorAt);
    info.hasAlphaBits = (info.descriptor & kAlphaBitsMask) != 0;
    checkDepth(info, bytes.u8(kMapTypeAt));
    const size_t start = readColourMap(bytes, info);

    RgbaImage image;
    image.width = info.width;
    image.height = info.height;
    const size_t total = static_cast<size_t>(info.width) * static_cast<size_t>(info.height);
    image.pixels.resize(total * 4);
    PixelSink sink(image, info.descriptor);
    if (info.runLength) {
        readRunLength(bytes, start, info, sink, total);
    } else {
        readPlain(bytes, start, info, sink, total);
    }
    return image;
}

}  // namespace qv::core
