#pragma once

// The bounded reader of the game's 3D asset files and the format elements
// several readers share. The reader is the core cursor; these are the
// primitives the 3D formats add on top of it, each failing with the texts
// of the formats ("<file>: truncated at <offset>", "<file>: invalid count at
// <offset>: <value> (max <max>)", "<file>: nonfinite float", "<file>:
// unexpected trailing bytes", and "invalid animation key" for key tracks).

#include <cstdint>
#include <string>
#include <vector>

#include "core/bytes/bounded_reader.h"
#include "core/text/read_count.h"
#include "render/formats/asset_loader.h"
#include "render/records/vector3.h"

namespace m3 {

struct KeyTrack;
struct AnimatedTransform;

using ByteReader = qv::core::BoundedReader;

inline constexpr std::int32_t kMaxShortString = 4096;
inline constexpr std::int32_t kMaxTrackKeys = 100000;

// Raw little-endian 16- and 32-bit values.
inline std::uint16_t readU16(ByteReader& reader) { return reader.u16le(); }
inline std::uint32_t readU32(ByteReader& reader) { return reader.u32le(); }

// A float whose exponent bits are not all set; the position has moved past
// it when it fails.
inline float readFloat(ByteReader& reader) { return reader.finiteF32le(); }

V3 readV3(ByteReader& reader);

// A count (at most 4096) and that many bytes, taken as they are.
void readShortString(ByteReader& reader, std::string& out);
// The same, bounded alike, for a string that is only skipped.
void skipShortString(ByteReader& reader);

// `count` checked floats into `out`: one bounds check for the run, and a
// float that is not finite fails at its own offset, as readFloat would.
void readFloats(ByteReader& reader, float* out, std::uint64_t count);

// A run of `count` counts (0 <= value <= max), sized only once its bytes are
// there; the first bad one fails with the count message of its own offset.
std::vector<std::int32_t> readCounts(ByteReader& reader, std::uint64_t count, std::int32_t max);

// Fails as reading `count` floats one at a time would fail (at the first
// non-finite float, or at the first that runs past the end) unless they all
// fit; lets a reader size a list only after its bytes are known to be there.
void requireFloats(ByteReader& reader, std::uint64_t count);

// A key track: count (at most 100,000), then, when it is not 0, the kind
// (must be `expectedKind`), the rate (0 < rate <= 1000) and the keys, three
// floats each for kind 0 and four otherwise. Shared keys are dropped; with a
// count of 0 the kind and rate stay as they were.
void readKeyTrack(ByteReader& reader, KeyTrack& track, std::uint32_t expectedKind);

// A transform record: name (discarded), translation, rotation, scale, then
// the translation, rotation and scale tracks.
void readTransform(ByteReader& reader, AnimatedTransform& transform);

// Opens the asset at `path` (normalised with the asset path rule first) as
// `reader`, named by the normalised path. Loader failures pass through.
void openAssetReader(const AssetLoader& loader, ByteReader& reader, std::string path);

}  // namespace m3
