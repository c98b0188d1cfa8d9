#pragma once

// The textures of an object file's parts: each distinct name is loaded and
// decoded once per file and gets an index into WorldObjects::textures. A
// prepared DDS replacement for the PC renderer is kept beside a texture only
// when the text index proves, by the FNV-1a digest of the texture file, that
// it was made from exactly the bytes the client loads.

#include <cstdint>
#include <map>
#include <string>

#include "render/formats/asset_loader.h"
#include "render/records/world_objects.h"

namespace m3 {

using qv::render::WorldObjects;

// Where the replacements and their index ("index.tsv") live.
inline constexpr const char* kWorldTextureFolder = "live/pc-world-textures/v1/";
inline constexpr std::uint64_t kMaxWorldTextureIndexBytes = 524288;
inline constexpr std::uint64_t kMaxWorldTextureReplacementBytes = 25165824;  // 24 MiB

// Normalised texture path to the digest of the file its replacement was
// made from.
using WorldTextureIndex = std::map<std::string, std::uint32_t>;

// The index under `folder`: lines of path, tab, unsigned 32-bit decimal and
// nothing else (one carriage return before the line feed allowed); other
// lines are ignored and the first line of a path wins. An index that cannot
// be loaded or has more than 524,288 bytes is empty.
WorldTextureIndex loadWorldTextureIndex(const AssetLoader& loader, const std::string& folder);

// What one object file's texture lookups share; every member is a reference
// to something the object loader owns for the file.
struct WorldTextureResolver {
    std::map<std::string, std::int32_t>& names;  // resolved names; -1 for a failed one
    WorldObjects& objects;
    const AssetLoader& loader;
    const WorldTextureIndex& index;
    const std::string& folder;
    const ResourceWarning& warning;
};

// The index of `name` in the objects' textures, loading and decoding it on
// first use; -1 for an empty name. A name the asset path rule refuses fails
// in every case. A texture that cannot be loaded or decoded is reported to
// the warning callback and gives -1 for the rest of the file, or, without a
// callback, its failure propagates; either way nothing of it stays.
std::int32_t resolveWorldTexture(WorldTextureResolver& resolver, std::string name);

}  // namespace m3
