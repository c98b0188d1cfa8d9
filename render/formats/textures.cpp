#include "render/formats/textures.h"

#include <webp/decode.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/crypto/fnv1a.h"
#include "core/crypto/rc4.h"
#include "render/formats/format_settings.h"

namespace m3 {
namespace {

// NTF record: string, "NTF" + version, width, height, format, 4 bytes, then
// the top level.
constexpr std::int32_t kMaxSide = 4096;
constexpr std::uint32_t kA8R8G8B8 = 21;
constexpr std::uint32_t kX8R8G8B8 = 22;
constexpr std::uint32_t kR5G6B5 = 23;
constexpr std::uint32_t kX1R5G5B5 = 24;
constexpr std::uint32_t kA1R5G5B5 = 25;
constexpr std::uint32_t kA4R4G4B4 = 26;
// FourCC values, the four characters read as a little-endian word.
constexpr std::uint32_t kDxt1 = 0x31545844;
constexpr std::uint32_t kDxt2 = 0x32545844;
constexpr std::uint32_t kDxt3 = 0x33545844;
constexpr std::uint32_t kDxt4 = 0x34545844;
constexpr std::uint32_t kDxt5 = 0x35545844;

// WebP: "RIFF", a size, "WEBP"; the stream is that size plus 8 bytes.
constexpr std::uint64_t kWebpHeadBytes = 12;
constexpr std::uint64_t kMaxWebpBytes = 67108864;

constexpr const char* kCompanionFolder = "live/pc-static-textures/v1/";
constexpr std::uint64_t kMinCompanionBytes = 5;
constexpr std::uint64_t kMaxCompanionBytes = 25165824;
constexpr std::int32_t kMaxFxSide = 512;


enum class Block { Bc1, Bc2, Bc3 };

constexpr std::uint8_t e5(std::uint32_t x) { return std::uint8_t(x * 255 / 31); }
constexpr std::uint8_t e6(std::uint32_t x) { return std::uint8_t(x * 255 / 63); }

int rawPixelBytes(std::uint32_t format) {
    if (format == kA8R8G8B8 || format == kX8R8G8B8) return 4;
    if (format >= kR5G6B5 && format <= kA4R4G4B4) return 2;
    return 0;
}

// e5 and e6 as a multiply and a shift (equal for every field
// value), so that the row loops below vectorise.
constexpr std::uint32_t expand5(std::uint32_t x) { return (x * 1053) >> 7; }
constexpr std::uint32_t expand6(std::uint32_t x) { return (x * 4145) >> 10; }
static_assert([] {
    for (std::uint32_t x = 0; x < 32; ++x) {
        if (expand5(x) != e5(x)) return false;
    }
    for (std::uint32_t x = 0; x < 64; ++x) {
        if (expand6(x) != e6(x)) return false;
    }
    return true;
}());

// One row of a raw format into RGBA8; one loop per format, so that each
// compiles to straight-line code.
void convertRow(std::uint32_t format, const std::uint8_t* row, std::uint8_t* out, std::int32_t width) {
    const auto each16 = [&](auto convert) {
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint32_t v = std::uint32_t(row[2 * x]) | std::uint32_t(row[2 * x + 1]) << 8;
            const std::uint32_t pixel = convert(v);
            std::memcpy(out + 4 * x, &pixel, 4);
        }
    };
    switch (format) {
        case kA8R8G8B8:
        case kX8R8G8B8: {
            // Stored B, G, R, A (or X) in memory order.
            const std::uint32_t opaque = format == kA8R8G8B8 ? 0 : 0xff000000u;
            for (std::int32_t x = 0; x < width; ++x) {
                std::uint32_t v;
                std::memcpy(&v, row + 4 * x, 4);
                const std::uint32_t pixel = (v >> 16 & 0xffu) | (v & 0xff00ff00u) | (v & 0xffu) << 16 | opaque;
                std::memcpy(out + 4 * x, &pixel, 4);
            }
            return;
        }
        case kR5G6B5:
            return each16([](std::uint32_t v) {
                return expand5(v >> 11) | expand6(v >> 5 & 63) << 8 | expand5(v & 31) << 16 | 0xff000000u;
            });
        case kX1R5G5B5:
            return each16([](std::uint32_t v) {
                return expand5(v >> 10 & 31) | expand5(v >> 5 & 31) << 8 | expand5(v & 31) << 16 | 0xff000000u;
            });
        case kA1R5G5B5:
            return each16([](std::uint32_t v) {
                return expand5(v >> 10 & 31) | expand5(v >> 5 & 31) << 8 | expand5(v & 31) << 16 |
                       (v & 0x8000 ? 0xff000000u : 0u);
            });
        default:  // A4R4G4B4
            return each16([](std::uint32_t v) {
                return (v >> 8 & 15) * 17 | ((v >> 4 & 15) * 17) << 8 | ((v & 15) * 17) << 16 | ((v >> 12) * 17) << 24;
            });
    }
}

bool blockFormat(std::uint32_t format, Block& kind) {
    if (format == kDxt1) kind = Block::Bc1;
    else if (format == kDxt2 || format == kDxt3) kind = Block::Bc2;
    else if (format == kDxt4 || format == kDxt5) kind = Block::Bc3;
    else return false;
    return true;
}

// The next `size` bytes of a version 7 payload in the clear. A reader that
// owns its file deciphers them where they lie, so the file's bytes are left
// as the decoder saw them (the BC1 cache digests a GTT that way); over
// borrowed bytes they are deciphered into `plain`.
const std::uint8_t* takeDeciphered(ByteReader& reader, std::uint64_t size, const AssetKey& key,
                                   std::vector<std::uint8_t>& plain) {
    if (reader.ownsBytes()) {
        const std::span<std::uint8_t> span = reader.writableBytes(size);
        qv::core::rc4Transform(span.data(), span.size(), key);
        return span.data();
    }
    const std::span<const std::uint8_t> span = reader.bytes(size);
    plain.assign(span.begin(), span.end());
    qv::core::rc4Transform(plain.data(), plain.size(), key);
    return plain.data();
}

// Fails where reading `count` items of `size` bytes one by one would fail.
[[noreturn]] void failAtFirstMissing(ByteReader& reader, std::uint64_t size) {
    for (;;) reader.skip(size);
}

void decodeRaw(TextureImage& image, ByteReader& reader, std::uint32_t format, const AssetKey* key) {
    const std::uint64_t pixelBytes = std::uint64_t(rawPixelBytes(format));
    const std::uint64_t rowBytes = std::uint64_t(image.width) * pixelBytes;
    // Checked before the pixels are sized: a 20-byte header may claim 64 MiB.
    if (!reader.has(rowBytes * std::uint64_t(image.height))) {
        if (key != nullptr) throw std::runtime_error("truncated NTF7 row");
        failAtFirstMissing(reader, rowBytes);
    }
    // Rows are converted into a small buffer and appended, so the pixels are
    // written once instead of being cleared first.
    image.pixels.reserve(std::size_t(image.width) * std::size_t(image.height) * 4);
    std::vector<std::uint8_t> plain;
    std::vector<std::uint8_t> converted(std::size_t(image.width) * 4);
    for (std::int32_t y = 0; y < image.height; ++y) {
        // The key schedule restarts for every row.
        const std::uint8_t* row =
            key != nullptr ? takeDeciphered(reader, rowBytes, *key, plain) : reader.bytes(rowBytes).data();
        convertRow(format, row, converted.data(), image.width);
        image.pixels.insert(image.pixels.end(), converted.begin(), converted.end());
    }
}

// RGBA8 bytes packed as a little-endian word: R in the low byte.
constexpr std::uint32_t rgba(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    return r | g << 8 | b << 16 | a << 24;
}

// One 4 x 4 block of BC1, BC2 or BC3 into its 16 pixels, rows from the top.
template <Block kind>
void decodeBlock(const std::uint8_t* block, std::uint32_t (&pixels)[16]) {
    const std::uint8_t* colour = kind == Block::Bc1 ? block : block + 8;
    const std::uint32_t c0 = qv::core::loadLittleEndian<std::uint16_t>(colour);
    const std::uint32_t c1 = qv::core::loadLittleEndian<std::uint16_t>(colour + 2);
    const std::uint32_t indices = qv::core::loadLittleEndian<std::uint32_t>(colour + 4);
    const std::uint32_t r0 = expand5(c0 >> 11), g0 = expand6(c0 >> 5 & 63), b0 = expand5(c0 & 31);
    const std::uint32_t r1 = expand5(c1 >> 11), g1 = expand6(c1 >> 5 & 63), b1 = expand5(c1 & 31);
    // BC2 and BC3 colours carry no alpha of their own: it comes from the
    // alpha half of the block.
    constexpr std::uint32_t opaque = kind == Block::Bc1 ? 255 : 0;
    std::uint32_t palette[4] = {rgba(r0, g0, b0, opaque), rgba(r1, g1, b1, opaque)};
    if (kind != Block::Bc1 || c0 > c1) {
        palette[2] = rgba((2 * r0 + r1) / 3, (2 * g0 + g1) / 3, (2 * b0 + b1) / 3, opaque);
        palette[3] = rgba((r0 + 2 * r1) / 3, (g0 + 2 * g1) / 3, (b0 + 2 * b1) / 3, opaque);
    } else {
        palette[2] = rgba((r0 + r1) / 2, (g0 + g1) / 2, (b0 + b1) / 2, opaque);
        palette[3] = 0;  // DXT1's transparent black
    }
    if constexpr (kind == Block::Bc1) {
        for (int i = 0; i < 16; ++i) pixels[i] = palette[indices >> (2 * i) & 3];
    } else if constexpr (kind == Block::Bc2) {
        const std::uint64_t alphas = qv::core::loadLittleEndian<std::uint64_t>(block);
        for (int i = 0; i < 16; ++i) {
            pixels[i] = palette[indices >> (2 * i) & 3] | std::uint32_t((alphas >> (4 * i) & 15) * 17) << 24;
        }
    } else {
        const std::uint32_t a0 = block[0], a1 = block[1];
        std::uint32_t alphas[8] = {a0 << 24, a1 << 24};
        if (a0 > a1) {
            for (std::uint32_t k = 1; k <= 6; ++k) alphas[k + 1] = ((7 - k) * a0 + k * a1) / 7 << 24;
        } else {
            for (std::uint32_t k = 1; k <= 4; ++k) alphas[k + 1] = ((5 - k) * a0 + k * a1) / 5 << 24;
            alphas[6] = 0;
            alphas[7] = 255u << 24;
        }
        const std::uint64_t selectors = qv::core::loadLittleEndian<std::uint64_t>(block) >> 16;
        for (int i = 0; i < 16; ++i) pixels[i] = palette[indices >> (2 * i) & 3] | alphas[selectors >> (3 * i) & 7];
    }
}

// Decodes a row of blocks at a time into a buffer of four pixel rows and
// appends the rows that lie inside the image, so the pixels are written once.
template <Block kind>
void decodeBlockRows(TextureImage& image, const std::uint8_t* payload) {
    constexpr std::uint64_t blockBytes = kind == Block::Bc1 ? 8 : 16;
    const std::uint64_t blocksWide = (std::uint64_t(image.width) + 3) / 4;
    const std::uint64_t blocksHigh = (std::uint64_t(image.height) + 3) / 4;
    const std::size_t stride = std::size_t(blocksWide) * 16;
    const std::size_t rowBytes = std::size_t(image.width) * 4;
    std::vector<std::uint8_t> band(stride * 4);
    std::uint32_t pixels[16];
    image.pixels.reserve(rowBytes * std::size_t(image.height));
    for (std::uint64_t by = 0; by < blocksHigh; ++by) {
        std::uint8_t* column = band.data();
        for (std::uint64_t bx = 0; bx < blocksWide; ++bx, payload += blockBytes, column += 16) {
            decodeBlock<kind>(payload, pixels);
            for (int r = 0; r < 4; ++r) std::memcpy(column + std::size_t(r) * stride, &pixels[4 * r], 16);
        }
        // Pixels past the right or bottom edge are dropped.
        const std::uint64_t rows = std::min<std::uint64_t>(4, std::uint64_t(image.height) - by * 4);
        for (std::uint64_t r = 0; r < rows; ++r) {
            const std::uint8_t* row = band.data() + r * stride;
            image.pixels.insert(image.pixels.end(), row, row + rowBytes);
        }
    }
}

void decodeBlocks(TextureImage& image, ByteReader& reader, Block kind, const AssetKey* key) {
    const std::uint64_t blockBytes = kind == Block::Bc1 ? 8 : 16;
    const std::uint64_t blocksWide = (std::uint64_t(image.width) + 3) / 4;
    const std::uint64_t blocksHigh = (std::uint64_t(image.height) + 3) / 4;
    const std::uint64_t payloadBytes = blocksWide * blocksHigh * blockBytes;
    if (!reader.has(payloadBytes)) {
        if (key != nullptr) throw std::runtime_error("Truncated NTF7 payload");
        failAtFirstMissing(reader, blockBytes);
    }
    std::vector<std::uint8_t> plain;
    // One key schedule for the whole payload.
    const std::uint8_t* payload =
        key != nullptr ? takeDeciphered(reader, payloadBytes, *key, plain) : reader.bytes(payloadBytes).data();
    switch (kind) {
        case Block::Bc1: return decodeBlockRows<Block::Bc1>(image, payload);
        case Block::Bc2: return decodeBlockRows<Block::Bc2>(image, payload);
        case Block::Bc3: return decodeBlockRows<Block::Bc3>(image, payload);
    }
}

void decodeNtf(TextureImage& image, ByteReader& reader) {
    skipShortString(reader);
    const std::span<const std::uint8_t> tag = reader.bytes(4);
    const std::uint8_t version = tag[3];
    if (std::memcmp(tag.data(), "NTF", 3) != 0 || (version != 3 && version != 4 && version != 7)) {
        throw std::runtime_error("Unsupported NTF version: " + reader.name());
    }
    // Version 7 payloads are enciphered with the asset set's key; without
    // the key this version cannot be read at all.
    const std::shared_ptr<const FormatSettings> settings = formatSettings();
    const AssetKey* key = nullptr;
    if (version == 7) {
        if (!settings->textureKey) throw std::runtime_error("Unsupported NTF version: " + reader.name());
        key = &*settings->textureKey;
    }
    image.width = qv::core::readCount(reader, kMaxSide);
    image.height = qv::core::readCount(reader, kMaxSide);
    const std::uint32_t format = readU32(reader);
    reader.skip(4);
    if (image.width == 0 || image.height == 0) throw std::runtime_error("empty texture");
    Block kind{};
    if (rawPixelBytes(format) != 0) decodeRaw(image, reader, format, key);
    else if (blockFormat(format, kind)) decodeBlocks(image, reader, kind, key);
    else throw std::runtime_error("Unsupported texture format: " + reader.name());
}

bool atWebp(ByteReader& reader) {
    if (!reader.has(kWebpHeadBytes)) return false;
    const std::uint64_t start = reader.position();
    const std::span<const std::uint8_t> head = reader.bytes(kWebpHeadBytes);
    reader.seek(start);
    return std::memcmp(head.data(), "RIFF", 4) == 0 && std::memcmp(head.data() + 8, "WEBP", 4) == 0;
}

void decodeWebp(TextureImage& image, ByteReader& reader) {
    const std::uint64_t start = reader.position();
    const std::uint32_t riffSize = qv::core::loadLittleEndian<std::uint32_t>(reader.bytes(8).data() + 4);
    const std::uint64_t total = std::uint64_t(riffSize) + 8;
    reader.seek(start);
    if (total < kWebpHeadBytes || total > reader.remaining() || total > kMaxWebpBytes) {
        throw std::runtime_error("Invalid WebP bounds: " + reader.name());
    }
    // The codec reads the stream where it lies; only the pixels are written.
    const std::span<const std::uint8_t> stream = reader.bytes(total);
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(stream.data(), stream.size(), &features) != VP8_STATUS_OK) {
        throw std::runtime_error("Unsupported WebP payload: " + reader.name());
    }
    if (features.width < 1 || features.width > kMaxSide || features.height < 1 || features.height > kMaxSide) {
        throw std::runtime_error("WebP dimensions: " + reader.name());
    }
    image.width = features.width;
    image.height = features.height;
    image.pixels.resize(std::size_t(features.width) * std::size_t(features.height) * 4);
    if (WebPDecodeRGBAInto(stream.data(), stream.size(), image.pixels.data(), image.pixels.size(),
                           features.width * 4) == nullptr) {
        throw std::runtime_error("WebP decode failed: " + reader.name());
    }
}

// Main chain: f = 1 (DXT1), 2 (DXT3, DXT5) or 4 (16-bit), w x h x f / 2
// bytes a level; block formats then carry a 16-bit companion chain.
std::uint64_t streamPixelBytes(std::int32_t width, std::int32_t height, std::uint32_t format, bool mipmaps) {
    const bool blocks = format == kDxt1 || format == kDxt3 || format == kDxt5;
    const std::uint64_t factor = format == kDxt1 ? 1 : blocks ? 2 : 4;
    std::uint64_t size = 0;
    std::uint32_t w = std::uint32_t(width);
    std::int64_t h = height;
    if (w >= 4) {
        while (h >= 4) {
            size += std::uint64_t(w) * std::uint64_t(h) * factor / 2;
            if (!mipmaps) break;
            w >>= 1;
            h /= 2;
            if (w < 4) break;
        }
    }
    if (blocks && !mipmaps) size += std::uint64_t(width) * std::uint64_t(height) * 2;
    if (blocks && mipmaps) {
        for (std::int64_t cw = width / 2, ch = height / 2; cw >= 4 && ch >= 4; cw /= 2, ch /= 2)
            size += std::uint64_t(cw) * std::uint64_t(ch) * 2;
    }
    return size;
}

bool streamFormat(std::uint32_t format) {
    return format == kDxt1 || format == kDxt3 || format == kDxt5 || (format >= kR5G6B5 && format <= kA4R4G4B4);
}

void readRawImage(TextureImage& image, ByteReader& reader) {
    image.width = std::int32_t(readU32(reader));
    image.height = std::int32_t(readU32(reader));
    if (image.width < 1 || image.width > kMaxFxSide || image.height < 1 || image.height > kMaxFxSide) {
        throw std::runtime_error("FX texture bounds");
    }
    const std::uint64_t size = std::uint64_t(image.width) * std::uint64_t(image.height) * 4;
    const std::span<const std::uint8_t> pixels = reader.bytes(size);
    image.pixels.assign(pixels.begin(), pixels.end());
    reader.expectEnd();
}

// The companion's payload when it was made from exactly these bytes.
qv::render::SharedBytes companionPayload(const AssetLoader& loader, const std::string& path,
                                         const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> companion;
    try {
        companion = loader(kCompanionFolder + path + ".dds");
    } catch (const std::exception&) {
        return nullptr;  // no companion: the decoded pixels serve
    }
    if (companion.size() < kMinCompanionBytes || companion.size() > kMaxCompanionBytes ||
        qv::core::loadLittleEndian<std::uint32_t>(companion.data()) != qv::core::fnv1a32(bytes.data(), bytes.size())) {
        return nullptr;
    }
    companion.erase(companion.begin(), companion.begin() + 4);
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(companion));
}

}  // namespace

void readTexture(TextureImage& image, ByteReader& reader) {
    TextureImage decoded;
    if (atWebp(reader)) decodeWebp(decoded, reader);
    else decodeNtf(decoded, reader);
    image = std::move(decoded);
}

TextureImage readStaticTexture(const AssetLoader& loader, const std::string& path) {
    std::vector<std::uint8_t> bytes = loader(path);
    qv::render::SharedBytes payload = companionPayload(loader, path, bytes);
    ByteReader reader(std::move(bytes), path);
    TextureImage image;
    if (path.size() >= 5 && path.ends_with(".rgba")) readRawImage(image, reader);
    else readTexture(image, reader);
    image.source = std::move(payload);
    return image;
}

void readStreamTexture(TextureImage& image, ByteReader& reader) {
    if (atWebp(reader)) {
        readTexture(image, reader);
        return;
    }
    const std::uint64_t start = reader.position();
    skipShortString(reader);
    reader.skip(4);
    const std::int32_t width = qv::core::readCount(reader, kMaxSide);
    const std::int32_t height = qv::core::readCount(reader, kMaxSide);
    const std::uint32_t format = readU32(reader);
    const bool mipmaps = qv::core::readCount(reader, 1) == 1;
    if (!streamFormat(format)) throw std::runtime_error("Unsupported stream texture format");
    const std::uint64_t headerEnd = reader.position();
    const std::uint64_t end = headerEnd + streamPixelBytes(width, height, format, mipmaps);
    if (reader.size() < end) throw std::runtime_error("Truncated texture stream " + reader.name());
    reader.seek(start);
    readTexture(image, reader);
    // A record narrower or lower than 4 pixels counts no main chain, yet its
    // top level was read: it ends no earlier than that.
    reader.seek(std::max(end, reader.position()));
}

TextureImage whiteTexture() {
    TextureImage image;
    image.width = 1;
    image.height = 1;
    image.pixels = {255, 255, 255, 255};
    return image;
}

}  // namespace m3
