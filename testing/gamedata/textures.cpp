#include "testing/gamedata/textures.h"

#include <webp/encode.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "core/crypto/fnv1a.h"
#include "core/crypto/rc4.h"
#include "testing/gamedata/byte_writer.h"
#include "testing/gamedata/dds_writer.h"
#include "testing/gamedata/seeded_random.h"

namespace qv::testing {
namespace {

using Texel = std::array<std::uint8_t, 4>;

int bytesPerRawPixel(std::uint32_t format) {
    switch (format) {
        case ntf::kA8R8G8B8:
        case ntf::kX8R8G8B8:
            return 4;
        case ntf::kR5G6B5:
        case ntf::kX1R5G5B5:
        case ntf::kA1R5G5B5:
        case ntf::kA4R4G4B4:
            return 2;
        default:
            return 0;
    }
}

// The stored field of a channel, rounded to the nearest level.
std::uint32_t quantize(std::uint8_t value, int bits) {
    const std::uint32_t top = (1u << bits) - 1;
    return (std::uint32_t(value) * top + 127) / 255;
}

// The byte a stored field expands to (the readers' e5 and e6).
std::uint8_t expand(std::uint32_t field, int bits) { return std::uint8_t(field * 255 / ((1u << bits) - 1)); }

std::uint16_t pack565(const Texel& t) {
    return std::uint16_t(quantize(t[0], 5) << 11 | quantize(t[1], 6) << 5 | quantize(t[2], 5));
}

std::uint32_t rawPixel(const Texel& t, std::uint32_t format) {
    switch (format) {
        case ntf::kA8R8G8B8:
            return std::uint32_t(t[3]) << 24 | std::uint32_t(t[0]) << 16 | std::uint32_t(t[1]) << 8 | t[2];
        case ntf::kX8R8G8B8:  // the X byte is not alpha: stored 0 on purpose
            return std::uint32_t(t[0]) << 16 | std::uint32_t(t[1]) << 8 | t[2];
        case ntf::kR5G6B5:
            return pack565(t);
        case ntf::kX1R5G5B5:  // X bit clear: a reader that takes it as alpha shows it
            return quantize(t[0], 5) << 10 | quantize(t[1], 5) << 5 | quantize(t[2], 5);
        case ntf::kA1R5G5B5:
            return (t[3] >= 128 ? 0x8000u : 0u) | quantize(t[0], 5) << 10 | quantize(t[1], 5) << 5 |
                   quantize(t[2], 5);
        case ntf::kA4R4G4B4:
            return quantize(t[3], 4) << 12 | quantize(t[0], 4) << 8 | quantize(t[1], 4) << 4 | quantize(t[2], 4);
        default:
            throw std::invalid_argument("not a raw texture format");
    }
}

Texel colourOf565(std::uint16_t c) {
    return {expand(c >> 11, 5), expand((c >> 5) & 63, 6), expand(c & 31, 5), 255};
}

int luminance(const Texel& t) { return 2 * t[0] + 5 * t[1] + t[2]; }

int distance(const Texel& a, const Texel& b) {
    int sum = 0;
    for (int i = 0; i < 3; ++i) sum += (int(a[i]) - b[i]) * (int(a[i]) - b[i]);
    return sum;
}

// The 16 texels of the block at (bx, by), edges repeated.
std::array<Texel, 16> blockTexels(const RgbaImage& image, int bx, int by) {
    std::array<Texel, 16> texels{};
    for (int i = 0; i < 16; ++i) {
        const int x = std::min(bx + (i & 3), image.width - 1);
        const int y = std::min(by + (i >> 2), image.height - 1);
        texels[std::size_t(i)] = image.texel(x, y);
    }
    return texels;
}

// Colour part of a block: endpoints and 2-bit indices. A block of one or
// two exact 5-6-5 colours takes them as its endpoints and comes back
// unchanged; with more, the darkest and brightest colours are the endpoints.
void encodeColourBlock(ByteWriter& out, const std::array<Texel, 16>& texels, bool dxt1) {
    bool transparent = false;
    std::vector<Texel> colours;
    for (const Texel& t : texels) {
        if (dxt1 && t[3] < 128) {
            transparent = true;
            continue;
        }
        const bool known = std::any_of(colours.begin(), colours.end(),
                                       [&](const Texel& c) { return pack565(c) == pack565(t); });
        if (!known) colours.push_back(t);
    }
    if (colours.empty()) colours.push_back({0, 0, 0, 255});
    const auto byLuminance = [](const Texel& a, const Texel& b) { return luminance(a) < luminance(b); };
    const Texel low = *std::min_element(colours.begin(), colours.end(), byLuminance);
    const Texel high = colours.size() == 2 ? (pack565(colours[0]) == pack565(low) ? colours[1] : colours[0])
                                           : *std::max_element(colours.begin(), colours.end(), byLuminance);
    std::uint16_t c0 = pack565(high), c1 = pack565(low);
    // DXT1 keeps its transparent texel only in the c0 <= c1 mode.
    if (transparent && c0 > c1) std::swap(c0, c1);
    if (!dxt1 && c0 < c1) std::swap(c0, c1);
    const bool fourColours = c0 > c1 || !dxt1;
    const Texel e0 = colourOf565(c0), e1 = colourOf565(c1);
    std::array<Texel, 4> palette{e0, e1, {}, {}};
    for (int i = 0; i < 3; ++i) {
        if (fourColours) {
            palette[2][std::size_t(i)] = std::uint8_t((2 * e0[std::size_t(i)] + e1[std::size_t(i)]) / 3);
            palette[3][std::size_t(i)] = std::uint8_t((e0[std::size_t(i)] + 2 * e1[std::size_t(i)]) / 3);
        } else {
            palette[2][std::size_t(i)] = std::uint8_t((e0[std::size_t(i)] + e1[std::size_t(i)]) / 2);
        }
    }
    std::uint32_t indices = 0;
    for (int i = 0; i < 16; ++i) {
        const Texel& t = texels[std::size_t(i)];
        std::uint32_t best = 0;
        if (dxt1 && t[3] < 128) {
            best = 3;
        } else {
            const int candidates = fourColours ? 4 : 3;
            for (int k = 1; k < candidates; ++k) {
                if (distance(t, palette[std::size_t(k)]) < distance(t, palette[best])) best = std::uint32_t(k);
            }
        }
        indices |= best << (2 * i);
    }
    out.u16(c0).u16(c1).u32(indices);
}

void encodeExplicitAlpha(ByteWriter& out, const std::array<Texel, 16>& texels) {
    std::uint64_t field = 0;
    for (int i = 0; i < 16; ++i) field |= std::uint64_t(quantize(texels[std::size_t(i)][3], 4)) << (4 * i);
    out.u64(field);
}

void encodeInterpolatedAlpha(ByteWriter& out, const std::array<Texel, 16>& texels) {
    std::uint8_t a0 = 0, a1 = 255;
    for (const Texel& t : texels) {
        a0 = std::max(a0, t[3]);
        a1 = std::min(a1, t[3]);
    }
    std::array<int, 8> palette{a0, a1, 0, 0, 0, 0, 0, 0};
    if (a0 > a1) {
        for (int k = 1; k <= 6; ++k) palette[std::size_t(k + 1)] = ((7 - k) * a0 + k * a1) / 7;
    } else {
        for (int k = 1; k <= 4; ++k) palette[std::size_t(k + 1)] = ((5 - k) * a0 + k * a1) / 5;
        palette[6] = 0;
        palette[7] = 255;
    }
    std::uint64_t field = 0;
    for (int i = 0; i < 16; ++i) {
        const int alpha = texels[std::size_t(i)][3];
        std::uint64_t best = 0;
        for (std::size_t k = 1; k < 8; ++k) {
            if (std::abs(palette[k] - alpha) < std::abs(palette[best] - alpha)) best = k;
        }
        field |= best << (3 * i);
    }
    out.u8(a0).u8(a1);
    for (int i = 0; i < 6; ++i) out.u8(std::uint8_t(field >> (8 * i)));
}


// A level cut or padded to the size the record's size rule gives it.
std::string levelOfSize(std::string encoded, std::uint64_t size) {
    encoded.resize(std::size_t(size), '\0');
    return encoded;
}

int chainFactor(std::uint32_t format) {
    if (format == ntf::kDxt1) return 1;
    if (isBlockFormat(format)) return 2;
    return 4;
}

void encipher(std::string& span, const AssetKeyBytes& key) {
    core::rc4Transform(reinterpret_cast<std::uint8_t*>(span.data()), span.size(), key.data(), key.size());
}

}  // namespace

std::array<std::uint8_t, 4> RgbaImage::texel(int x, int y) const {
    const std::size_t at = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
    return {std::uint8_t(pixels[at]), std::uint8_t(pixels[at + 1]), std::uint8_t(pixels[at + 2]),
            std::uint8_t(pixels[at + 3])};
}

void RgbaImage::setTexel(int x, int y, std::array<std::uint8_t, 4> rgba) {
    const std::size_t at = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
    for (std::size_t c = 0; c < 4; ++c) pixels[at + c] = char(rgba[c]);
}

bool isBlockFormat(std::uint32_t format) {
    return format == ntf::kDxt1 || format == ntf::kDxt2 || format == ntf::kDxt3 || format == ntf::kDxt4 ||
           format == ntf::kDxt5;
}

std::string encodeTopLevel(const RgbaImage& image, std::uint32_t format) {
    ByteWriter out;
    if (const int size = bytesPerRawPixel(format)) {
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const std::uint32_t pixel = rawPixel(image.texel(x, y), format);
                if (size == 4) out.u32(pixel);
                else out.u16(std::uint16_t(pixel));
            }
        }
        return out.take();
    }
    if (!isBlockFormat(format)) throw std::invalid_argument("no encoder for this texture format");
    for (int by = 0; by < image.height; by += 4) {
        for (int bx = 0; bx < image.width; bx += 4) {
            const auto texels = blockTexels(image, bx, by);
            if (format == ntf::kDxt2 || format == ntf::kDxt3) encodeExplicitAlpha(out, texels);
            if (format == ntf::kDxt4 || format == ntf::kDxt5) encodeInterpolatedAlpha(out, texels);
            encodeColourBlock(out, texels, format == ntf::kDxt1);
        }
    }
    return out.take();
}

NtfSpec ntfTexture(const RgbaImage& image, std::uint32_t format, std::uint8_t version) {
    NtfSpec spec;
    spec.version = version;
    spec.width = image.width;
    spec.height = image.height;
    spec.format = format;
    spec.topLevel = encodeTopLevel(image, format);
    return spec;
}

std::string writeNtf(const NtfSpec& spec) {
    ByteWriter out;
    out.string(spec.name);
    out.append(spec.tag ? *spec.tag : std::string("NTF") + char(spec.version));
    out.count(spec.width).count(spec.height).u32(spec.format).u32(spec.sixth);
    std::string top = spec.topLevel;
    if (spec.version == 7 && spec.key) {
        const int pixelSize = bytesPerRawPixel(spec.format);
        if (pixelSize != 0 && spec.width > 0) {
            // Each row is its own span: the key schedule restarts per row.
            const std::size_t row = std::size_t(spec.width) * std::size_t(pixelSize);
            for (std::size_t at = 0; at < top.size(); at += row) {
                std::string span = top.substr(at, row);
                encipher(span, *spec.key);
                top.replace(at, span.size(), span);
            }
        } else {
            encipher(top, *spec.key);
        }
    }
    return out.append(top).append(spec.tail).take();
}

std::string writeWebp(const RgbaImage& image) {
    WebPConfig config;
    WebPPicture picture;
    if (!WebPConfigInit(&config) || !WebPPictureInit(&picture)) throw std::runtime_error("libwebp version mismatch");
    config.lossless = 1;
    config.exact = 1;
    config.quality = 50;
    config.method = 1;
    picture.use_argb = 1;
    picture.width = image.width;
    picture.height = image.height;
    WebPMemoryWriter memory;
    WebPMemoryWriterInit(&memory);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &memory;
    const bool ok = WebPPictureImportRGBA(&picture, reinterpret_cast<const std::uint8_t*>(image.pixels.data()),
                                          image.width * 4) &&
                    WebPEncode(&config, &picture);
    std::string bytes(reinterpret_cast<const char*>(memory.mem), memory.size);
    WebPPictureFree(&picture);
    WebPMemoryWriterClear(&memory);
    if (!ok) throw std::runtime_error("WebP encoding failed");
    return bytes;
}

std::string writeRgbaFile(const RgbaImage& image, const std::string& tail) {
    ByteWriter out;
    return out.i32(image.width).i32(image.height).append(image.pixels).append(tail).take();
}

std::string writeDdsCompanion(const std::string& source, const std::string& payload,
                              std::optional<std::uint32_t> digest) {
    ByteWriter out;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(source.data());
    return out.u32(digest.value_or(core::fnv1a32(bytes, source.size()))).append(payload).take();
}

std::string ddsCompanionPath(const std::string& path) { return "live/pc-static-textures/v1/" + path + ".dds"; }

std::uint64_t streamPixelDataSize(int width, int height, std::uint32_t format, bool mipmaps) {
    std::uint64_t size = 0;
    const std::uint64_t factor = std::uint64_t(chainFactor(format));
    std::uint32_t w = std::uint32_t(width);
    std::int64_t h = height;
    if (w >= 4) {
        while (h >= 4) {
            size += w * std::uint64_t(h) * factor / 2;
            if (!mipmaps) break;
            w >>= 1;
            h /= 2;
            if (w < 4) break;
        }
    }
    if (isBlockFormat(format)) {
        if (!mipmaps) return size + std::uint64_t(width) * std::uint64_t(height) * 2;
        for (std::int64_t cw = width / 2, ch = height / 2; cw >= 4 && ch >= 4; cw /= 2, ch /= 2)
            size += std::uint64_t(cw * ch * 2);
    }
    return size;
}

std::string writeStreamTexture(const RgbaImage& image, std::uint32_t format, bool mipmaps, std::uint8_t version,
                               const std::optional<AssetKeyBytes>& key) {
    NtfSpec spec = ntfTexture(image, format, version);
    spec.key = key;
    spec.sixth = mipmaps ? 1 : 0;
    const std::uint64_t factor = std::uint64_t(chainFactor(format));
    std::string data;
    RgbaImage level = image;
    while (level.width >= 4 && level.height >= 4) {
        const std::uint64_t size = std::uint64_t(level.width) * std::uint64_t(level.height) * factor / 2;
        data += levelOfSize(encodeTopLevel(level, format), size);
        if (!mipmaps) break;
        level = halvedImage(level);
    }
    if (isBlockFormat(format)) {
        RgbaImage companion = mipmaps ? halvedImage(image) : image;
        while (companion.width >= 4 && companion.height >= 4) {
            data += encodeTopLevel(companion, ntf::kR5G6B5);
            if (!mipmaps) break;
            companion = halvedImage(companion);
        }
    }
    // Only the top level is the payload a decoder reads (and deciphers); the
    // rest of the chains follow it as they are.
    const std::size_t top = std::min(data.size(), spec.topLevel.size());
    spec.tail = data.substr(top);
    spec.topLevel = data.substr(0, top);
    return writeNtf(spec);
}

RgbaImage exactImage(int width, int height, std::uint32_t format, SeededRandom& random) {
    // Channel levels every decoder gives back exactly.
    const auto level = [&](int bits) { return expand(random.below(1u << bits), bits); };
    const bool blocks = isBlockFormat(format);
    int redBits = 8, greenBits = 8, blueBits = 8;
    if (blocks || format == ntf::kR5G6B5) redBits = 5, greenBits = 6, blueBits = 5;
    if (format == ntf::kX1R5G5B5 || format == ntf::kA1R5G5B5) redBits = greenBits = blueBits = 5;
    if (format == ntf::kA4R4G4B4) redBits = greenBits = blueBits = 4;
    const auto alpha = [&]() -> std::uint8_t {
        switch (format) {
            case ntf::kA8R8G8B8:
            case ntf::kDxt4:
            case ntf::kDxt5:
                return random.byte();
            case ntf::kA4R4G4B4:
            case ntf::kDxt2:
            case ntf::kDxt3:
                return expand(random.below(16), 4);
            case ntf::kA1R5G5B5:
            case ntf::kDxt1:
                return random.below(4) == 0 ? 0 : 255;
            default:
                return 255;
        }
    };
    RgbaImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(std::size_t(width) * std::size_t(height) * 4);
    for (int by = 0; by < height; by += 4) {
        for (int bx = 0; bx < width; bx += 4) {
            const Texel colours[2] = {{level(redBits), level(greenBits), level(blueBits), 255},
                                      {level(redBits), level(greenBits), level(blueBits), 255}};
            const std::uint8_t alphas[2] = {alpha(), alpha()};
            for (int y = by; y < std::min(by + 4, height); ++y) {
                for (int x = bx; x < std::min(bx + 4, width); ++x) {
                    Texel t = colours[random.below(2)];
                    t[3] = (format == ntf::kDxt2 || format == ntf::kDxt3) ? alpha() : alphas[random.below(2)];
                    // DXT1 keeps no colour under a transparent texel.
                    if (format == ntf::kDxt1 && t[3] == 0) t = {0, 0, 0, 0};
                    image.setTexel(x, y, t);
                }
            }
        }
    }
    return image;
}

std::string companionPayload(const RgbaImage& image) {
    DdsSpec spec;
    spec.width = std::uint32_t(image.width);
    spec.height = std::uint32_t(image.height);
    const std::vector<std::uint8_t> dds = writeDds(spec);
    return {dds.begin(), dds.end()};
}

RgbaImage halvedImage(const RgbaImage& image) {
    RgbaImage out;
    out.width = std::max(1, image.width / 2);
    out.height = std::max(1, image.height / 2);
    out.pixels.resize(std::size_t(out.width) * std::size_t(out.height) * 4);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            Texel sum{};
            std::array<int, 4> total{};
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const Texel t =
                        image.texel(std::min(2 * x + dx, image.width - 1), std::min(2 * y + dy, image.height - 1));
                    for (std::size_t c = 0; c < 4; ++c) total[c] += t[c];
                }
            }
            for (std::size_t c = 0; c < 4; ++c) sum[c] = std::uint8_t(total[c] / 4);
            out.setTexel(x, y, sum);
        }
    }
    return out;
}

std::string smallTextureFile(std::uint32_t seed, int side) {
    SeededRandom random(seed);
    return writeNtf(ntfTexture(exactImage(side, side, ntf::kA8R8G8B8, random), ntf::kA8R8G8B8));
}

}  // namespace qv::testing
