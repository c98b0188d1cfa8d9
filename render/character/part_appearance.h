#pragma once

// Characters and parts for players through the renderer's part appearance
// cache: a body, a face or a weapon read once is copied out of the cache by
// every later decode that names it under the same key. What is stored has
// its texture pixels shared, so equal images are held once however many
// players wear them. Any thread; the cache guards itself and is never locked
// while a file is read.

#include <cstdint>
#include <functional>
#include <string>

#include "render/formats/asset_loader.h"
#include "render/records/part_appearance_cache.h"
#include "render/records/renderers.h"

namespace qv::render {

// The part loader that dressing takes: (rig character, loader, path, joint,
// mirror, scale) -> the part. Joint kSkinnedPart asks for a skinned part
// file, any other value for a plug on that joint (negative: the plug's own).
using PartLoader =
    std::function<::m3::Part(const ::m3::Character&, ::m3::AssetLoader, const std::string&, std::int32_t, bool, float)>;

inline constexpr std::int32_t kSkinnedPart = INT32_MIN;

// Copies the character cached under `key` into `character`, or reads the
// character file at `path`, shares its texture pixels and caches a copy.
// (The race-specific build of the full cache is not part of this form.)
void loadCharacter(PartAppearanceCache& cache, const std::string& key, const ::m3::AssetLoader& loader,
                   const std::string& path, ::m3::Character& character);

// The part for (prefix, path, joint, mirror, scale), read on first use: a
// skinned part file for `rig` when joint is kSkinnedPart, else the part a
// plug file adds on that joint (an empty part for an empty plug).
::m3::Part loadPart(PartAppearanceCache& cache, const std::string& prefix, const ::m3::Character& rig,
                    const ::m3::AssetLoader& loader, const std::string& path, std::int32_t joint, bool mirror,
                    float scale);

// A part loader that reads through the look cache's part cache under
// `prefix`; it owns a shared reference to the look cache.
PartLoader cachedPartLoader(std::shared_ptr<PlayerRenderer::LookCache> looks, std::string prefix);

}  // namespace qv::render
