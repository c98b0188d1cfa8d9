#pragma once

// The values of the game's 3D formats that the formats themselves leave open:
// format constants the readers and the data generator must agree on, and the
// two cipher keys that come with the asset set. One process-wide instance is
// read by every reader; the shell installs the asset set's keys into it at
// start-up and a test may replace it whole.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace m3 {

using AssetKey = std::array<std::uint8_t, 16>;
using SourceDigest = std::array<std::uint8_t, 32>;

// An empty plug file that may carry bytes nobody reads: accepted only with
// exactly this normalised path, size and 64-bit FNV-1a digest of the file.
struct AuditedPlaceholder {
    std::string_view path;
    std::uint32_t size = 0;
    std::uint64_t digest = 0;
};

struct FormatSettings {
    // Masked 32-bit counts of the GTD and OPD files: a stored value whose
    // upper half is `countTag` is the count XOR `countMask`. The mask's upper
    // half is the tag, so every masked count below 65,536 carries the tag.
    std::uint16_t countTag = 0x51c7;
    std::uint32_t countMask = 0x51c7a39eu;

    // A stored count as the readers take it: unmasked when it carries the
    // tag, as it stands otherwise.
    std::uint32_t decodeCount(std::uint32_t stored) const {
        return stored >> 16 == countTag ? stored ^ countMask : stored;
    }
    // The masked form the data generator writes.
    std::uint32_t encodeCount(std::uint32_t count) const { return count ^ countMask; }

    // Identity of the static shadow algorithm (revision 2, quality revision 1)
    // that a ".shadow2" cache must have been computed with.
    SourceDigest shadowAlgorithmDigest = {0x65, 0x34, 0x91, 0xf9, 0x7d, 0x16, 0xd4, 0x50, 0xd5, 0xc9, 0x34,
                                          0x98, 0x26, 0x24, 0xa4, 0x0c, 0xf4, 0xbe, 0xb7, 0x7f, 0xb9, 0x8f,
                                          0xdb, 0x99, 0x8d, 0xc7, 0x99, 0x1b, 0xc1, 0x2a, 0x13, 0xf5};

    // The three placeholder plugs of the asset set, as the data generator
    // writes them.
    std::array<AuditedPlaceholder, 3> placeholders = {
        AuditedPlaceholder{"item/untitled.m3cplug", 256, 0x4c4384f43e1c6050ull},
        AuditedPlaceholder{"item/dummy.m3cplug", 992, 0x3a89c036dcfbaa9bull},
        AuditedPlaceholder{"item/dummy2.m3cplug", 992, 0xff34c6b1d1f2e1dcull},
    };

    // RC4 keys of version 7 textures and of the tile layer codec. They come
    // with the asset set ("live/asset-keys.bin", see installAssetKeys), never
    // from the source. The cipher obfuscates shipped data; it protects
    // nothing, but the keys still never go into a log line. Absent until
    // installed: such files then cannot be read.
    std::optional<AssetKey> textureKey;
    std::optional<AssetKey> tileLayerKey;

    FormatSettings() = default;
    FormatSettings(const FormatSettings&) = default;
    FormatSettings& operator=(const FormatSettings&) = default;
    ~FormatSettings();
};

// The settings every reader uses now. A reader takes one snapshot per file, so
// a replacement never changes the rules in the middle of a file.
std::shared_ptr<const FormatSettings> formatSettings();

// Replaces the process-wide settings; callable from any thread.
void installFormatSettings(const FormatSettings& settings);

}  // namespace m3
