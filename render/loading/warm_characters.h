#pragma once

// The warm character cache: bare race characters that the game-data
// preparation read ahead for one patch root, so that the first scene of a
// player with the base face and hair skips its character read.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace m3 {
struct Character;
}

namespace qv::render {

// Times the cache spared a character read.
extern std::atomic<std::int32_t> characterCacheHits;

// Replaces the cache: the characters of `races`, read for `patchRoot`.
void storeWarmCharacters(std::string patchRoot, std::map<std::int32_t, ::m3::Character> races);
// The number of characters the cache holds.
std::size_t warmCharacterCount();

// Copies the cached character of `race` into `destination` and counts a hit
// when the face and hair are the base ones (0) and the cache was built for
// `patchRoot`; false, leaving `destination` alone, otherwise.
bool warmCharacterCache(std::int32_t race, std::int32_t faceType, std::int32_t hairType, const std::string& patchRoot,
                        ::m3::Character& destination);

}  // namespace qv::render
