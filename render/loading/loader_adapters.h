#pragma once

// Small callables around the asset loader and the character reader: the
// appearance loader that swaps in a player's face and hair part files, the
// skill effect path redirect of the initial scene load, and a character
// reader that collects its errors.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "render/formats/asset_loader.h"

namespace m3 {
struct Character;
}

// A loader over `loader` that reads a ".m3cpart" path with "_face", "_hair"
// or "_head" in it (the first marker that changes the path, in that order)
// as the same path up to and including the marker followed by the face
// number (for "_face") or the hair number, printed "%02d.m3cpart". When that
// file is missing (the loader's MissingAssetError for exactly that path,
// removed assets included) the requested path is read instead; every other
// failure passes through unchanged.
m3::AssetLoader playerAppearanceFiles(m3::AssetLoader loader, std::int32_t face, std::int32_t hair);

// A loader over `loader` that reads "live/skill-fx/..." from
// "live/world-indicators/..." instead.
m3::AssetLoader indicatorFxLoader(m3::AssetLoader loader);

using CharacterReader = std::function<void(m3::Character&, m3::AssetLoader, const std::string&)>;

// m3::readCharacter that appends the message of a failure to `errors` and
// rethrows it. The list must outlive the reader.
CharacterReader collectingCharacterReader(std::vector<std::string>& errors);
