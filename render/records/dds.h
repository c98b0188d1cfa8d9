#pragma once

#include <cstdint>
#include <vector>

namespace qv::render {

inline constexpr std::uint32_t kFormatDxt1 = 0x83F1;  // GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
inline constexpr std::uint32_t kFormatDxt5 = 0x83F3;  // GL_COMPRESSED_RGBA_S3TC_DXT5_EXT
inline constexpr std::uint32_t kFormatBc7 = 0x8E8C;   // GL_COMPRESSED_RGBA_BPTC_UNORM_EXT

// A compressed texture found in a DirectDraw Surface file. Width 0 and format
// 0 mark a file that cannot be used.
struct CompressedTexture {
    struct Level {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        std::uint64_t offset = 0;  // from the start of the file
        std::uint64_t size = 0;
    };

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t format = 0;
    const char* extension = nullptr;
    std::vector<Level> levels;
    std::uint64_t payloadBytes = 0;

    bool usable() const { return width != 0 && format != 0 && !levels.empty(); }
    // Whether the current context takes the format: its extension, or for the
    // two S3TC formats "GL_EXT_texture_compression_s3tc" or "GL_S3_s3tc".
    bool isSupported() const;
    // The same rule over a given extension list.
    bool isSupportedBy(const std::vector<const char*>& extensions) const;
};

// Reads DXT1, DXT5 or DX10/BC7 files of sides up to 4096 with up to 13 levels
// whose level data ends exactly at the end of the file; never throws.
CompressedTexture parseDds(const std::vector<std::uint8_t>& file);

// A new 2D texture with every level uploaded compressed; 0 when the context
// lacks the format, the image exceeds GL_MAX_TEXTURE_SIZE, or a GL call fails
// (the texture is then deleted). The unpack state is restored.
std::uint32_t uploadCompressedTexture(const CompressedTexture& texture, const std::vector<std::uint8_t>& file);

// Sets the BPTC flag of the terrain material when the terrain has BC7 data.
void probeBptcSurface(std::uint8_t& bptcSupported, const void* bc7Data);

}  // namespace qv::render
