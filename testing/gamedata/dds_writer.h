#pragma once

// DirectDraw Surface files for the texture readers and uploads: DXT1, DXT5
// and BC7 (behind a DX10 header), each level one solid colour in blocks whose
// decoded texels are known exactly, so a test can read a level back and
// compare. Nothing is checked: declared and written levels, sizes and the
// DX10 fields can disagree, which is how tests build damaged files.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace qv::testing {

using Rgba8 = std::array<std::uint8_t, 4>;

enum class DdsFormat { Dxt1, Dxt5, Bc7 };

struct DdsSpec {
    DdsFormat format = DdsFormat::Dxt1;
    std::uint32_t width = 4;
    std::uint32_t height = 4;
    // Levels written; 0 writes the full chain down to 1 x 1.
    std::uint32_t levels = 0;
    // The header's mip count when it should differ from the levels written.
    std::optional<std::uint32_t> declaredLevels;
    std::uint32_t dxgiFormat = 98;  // BC7 unorm; DX10 files only
    std::uint32_t caps2 = 0;
    // The colour of level i is levelColour(base, i).
    Rgba8 base{200, 100, 50, 255};
    std::uint32_t trailingBytes = 0;
};

// Levels of a full chain for a size (7 for 64 x 64).
std::uint32_t fullChainLevels(std::uint32_t width, std::uint32_t height);
// Distinct colours per level, each exactly representable in the format.
Rgba8 levelColour(DdsFormat format, const Rgba8& base, std::uint32_t level);
// The texel every pixel of a level decodes to.
Rgba8 decodedColour(DdsFormat format, const Rgba8& colour);

std::vector<std::uint8_t> writeDds(const DdsSpec& spec);

}  // namespace qv::testing
