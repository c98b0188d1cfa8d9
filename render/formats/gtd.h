#pragma once

// The GTD file of a zone, apart from its height section: the header, and the
// detail tables that follow the fixed-size sections in one of three layouts.
//
//   header        name length or version, name, side (maybe masked)
//   heights       n * n * 8 bytes (terrain.h)
//   not read      n * n bytes, 8 bytes per 8 x 8-cell patch, 260 bytes
//   detail (at D) plain:      T, S (only when T > 0), S names, T tile entries
//                 extended:   4 bytes per patch, then the plain items
//                 empty tail: 4 bytes per patch, T = 0, an empty lights and
//                             water block, nothing more
//   tail          the embedded lights and water, after the last tile entry
//
// Every reader here is stateless: calls may run on any thread at once.

#include <cstdint>
#include <string>
#include <vector>

#include "render/formats/asset_loader.h"
#include "render/formats/byte_reader.h"

namespace m3 {

inline constexpr std::uint32_t kMaxDetailTiles = 1023;
inline constexpr std::uint32_t kMaxDetailSources = 1000;
// A GTT name field: a zero-terminated path padded to 260 bytes.
inline constexpr std::uint64_t kGttNameBytes = 260;

// The side n of the height grid: 33, 65, 129, 257 or 513 after the count
// encoding; else "Unsupported GTD dimensions or count encoding".
std::int32_t readGtdHeader(ByteReader& reader);

// A 32-bit count, unmasked, at most `max` (unsigned); else "<name>: invalid
// terrain count at <offset>".
std::uint32_t readTerrainCount(ByteReader& reader, std::uint32_t max);

// From right after the header: works out the layout, leaves the reader at the
// first GTT name (or at the tail offset when there are no tiles) and returns
// the tile count T and the source count S.
void readGtdDetailTable(ByteReader& reader, std::int32_t side, std::int32_t& tiles, std::int32_t& sources);

// One 260-byte name field up to its first zero byte, through the asset path
// rule.
std::string readGttName(ByteReader& reader);

// "Invalid detail terrain size" unless 33 <= side <= 513 and side - 1 is a
// multiple of 8.
void checkDetailTerrainSide(std::int32_t side);

// The GTT files the zone's GTD names, in file order (for the warm-up).
std::vector<std::string> listGttFiles(const AssetLoader& loader, const std::string& gtdPath);

// Where the data after the detail tables starts in the GTD.
std::int64_t gtdTailOffset(const AssetLoader& loader, const std::string& gtdPath);

}  // namespace m3
