#pragma once

// Character files. A character (a player race, a monster, an NPC, an effect
// dummy) is assembled from five kinds of file: the character file
// (".m3chr") names the others; the skeleton (".m3joint") holds the joint
// tree; the animation file (".m3anim") the clips; part files (".m3cpart") one
// textured mesh each with its skin file (".m3cskins"); plug files
// (".m3cplug") rigid meshes on joints. The character is posed and skinned
// at time 0 and measured.
//
// Failures are std::runtime_error: "too many joints", "invalid clip range",
// "empty character", "character has zero height", "singular joint matrix",
// the skin and plug texts, the texture texts, the asset path and loader
// texts, and the reader's texts under each file's normalised path.

#include <cstdint>
#include <string>

#include "render/formats/asset_loader.h"
#include "render/formats/byte_reader.h"
#include "render/records/character.h"

namespace m3 {

inline constexpr std::size_t kMaxJoints = 256;
inline constexpr std::int32_t kMaxCharacterParts = 64;
inline constexpr std::int32_t kMaxCharacterPlugs = 64;
inline constexpr std::int32_t kMaxClips = 1000;

// Reads the character at `path` with everything it names. The character is
// replaced only when the whole read succeeds; a failure leaves it as it was.
void readCharacter(Character& character, const AssetLoader& loader, const std::string& path);

// Reads one part file and its skin file for `character`'s skeleton (only its
// joint count is used). The part keeps `path` as given.
Part readPart(const Character& character, const AssetLoader& loader, const std::string& path);

// Appends one joint record and its children (pre-order) to the joints.
void readJoint(Character& character, ByteReader& reader, std::int32_t parent);

}  // namespace m3
