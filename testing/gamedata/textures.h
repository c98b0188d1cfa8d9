#pragma once

// Writers of the texture family: NTF records (versions 3, 4 and 7; raw 16-
// and 32-bit formats and DXT1-5 blocks), WebP streams, raw ".rgba" images,
// the precompressed ".dds" companions of static textures and the stream
// records embedded in terrain files. Encoders take RGBA8 images; images
// made for the block formats use at most two colours (and two alphas) per
// 4 x 4 block, all exactly representable, so they survive the round trip
// unchanged.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace qv::testing {

class SeededRandom;

using AssetKeyBytes = std::array<std::uint8_t, 16>;

// Rows from the top, each pixel R, G, B, A.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::string pixels;

    std::array<std::uint8_t, 4> texel(int x, int y) const;
    void setTexel(int x, int y, std::array<std::uint8_t, 4> rgba);
};

constexpr std::uint32_t fourCc(char a, char b, char c, char d) {
    return std::uint32_t(std::uint8_t(a)) | std::uint32_t(std::uint8_t(b)) << 8 | std::uint32_t(std::uint8_t(c)) << 16 |
           std::uint32_t(std::uint8_t(d)) << 24;
}

namespace ntf {
inline constexpr std::uint32_t kA8R8G8B8 = 21;
inline constexpr std::uint32_t kX8R8G8B8 = 22;
inline constexpr std::uint32_t kR5G6B5 = 23;
inline constexpr std::uint32_t kX1R5G5B5 = 24;
inline constexpr std::uint32_t kA1R5G5B5 = 25;
inline constexpr std::uint32_t kA4R4G4B4 = 26;
inline constexpr std::uint32_t kDxt1 = fourCc('D', 'X', 'T', '1');
inline constexpr std::uint32_t kDxt2 = fourCc('D', 'X', 'T', '2');
inline constexpr std::uint32_t kDxt3 = fourCc('D', 'X', 'T', '3');
inline constexpr std::uint32_t kDxt4 = fourCc('D', 'X', 'T', '4');
inline constexpr std::uint32_t kDxt5 = fourCc('D', 'X', 'T', '5');
}  // namespace ntf

bool isBlockFormat(std::uint32_t format);

// The top level of an image in a raw or block format, as stored (before any
// enciphering). Block formats take 4 x 4 blocks, rows of blocks from the top;
// pixels past the image's edge repeat its last row and column.
std::string encodeTopLevel(const RgbaImage& image, std::uint32_t format);

// An NTF texture record as stored, field by field.
struct NtfSpec {
    std::string name;
    std::uint8_t version = 3;
    // Written in place of "NTF" + version when set (4 bytes expected).
    std::optional<std::string> tag;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t format = ntf::kA8R8G8B8;
    // The sixth header field: ignored by the texture reader, the mipmap flag
    // of a stream record.
    std::uint32_t sixth = 0;
    // The top level as encodeTopLevel gives it; for version 7 it is
    // enciphered with `key` (row by row for raw formats, as one span for
    // block formats) unless the key is absent.
    std::string topLevel;
    std::optional<AssetKeyBytes> key;
    // Mip levels and anything else after the top level, written as given.
    std::string tail;
};

// A spec for `image` in `format`, with the top level encoded.
NtfSpec ntfTexture(const RgbaImage& image, std::uint32_t format, std::uint8_t version = 3);
std::string writeNtf(const NtfSpec& spec);

// A lossless WebP stream of the image (RGB under zero alpha kept exactly).
std::string writeWebp(const RgbaImage& image);

// A raw ".rgba" file: width, height, pixels, then `tail`.
std::string writeRgbaFile(const RgbaImage& image, const std::string& tail = {});

// The companion of the texture whose file bytes are `source`: the 32-bit
// FNV-1a digest of those bytes (or `digest` when given), then the payload.
std::string writeDdsCompanion(const std::string& source, const std::string& payload,
                              std::optional<std::uint32_t> digest = std::nullopt);
// Where the companion of the static texture at `path` lives.
std::string ddsCompanionPath(const std::string& path);
// The payload the world's companions carry: a DXT1 DirectDraw Surface of
// the image's size with its whole mip chain.
std::string companionPayload(const RgbaImage& image);

// A stream record: an NTF record (version 3 tag) whose sixth field is the
// mipmap flag and whose pixel data is the main chain (levels halved down to
// 4 pixels with mipmaps) and, for block formats, the 16-bit companion chain.
// Level sizes follow the record's size rule; images should be at least 4 x 4
// with sides that stay multiples of 4.
// With version 7 the top level (only) is enciphered with `key`; without a
// key it stays in the clear, as a decoder that deciphers in place leaves it.
std::string writeStreamTexture(const RgbaImage& image, std::uint32_t format, bool mipmaps,
                               std::uint8_t version = 3, const std::optional<AssetKeyBytes>& key = std::nullopt);
// The byte size of the pixel data of such a record.
std::uint64_t streamPixelDataSize(int width, int height, std::uint32_t format, bool mipmaps);

// The image halved by a 2 x 2 box filter (a side of 1 stays 1): the next
// level of a mip chain.
RgbaImage halvedImage(const RgbaImage& image);

// An image of `width` x `height` that every format stores exactly: each
// 4 x 4 block holds two colours from a palette of exact 5-6-5 colours with
// alphas in multiples of 17 (opaque for formats without alpha, 0 or 255 for
// one-bit alpha and DXT1, where transparent texels are black).
RgbaImage exactImage(int width, int height, std::uint32_t format, SeededRandom& random);

// A small version 3 NTF file (A8R8G8B8) of an exact image drawn from `seed`,
// for readers that only need some texture to decode.
std::string smallTextureFile(std::uint32_t seed, int side = 4);

}  // namespace qv::testing
