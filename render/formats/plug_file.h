#pragma once

// Plug files (".m3cplug"): a rigid mesh on one joint of a character (a
// weapon, a shield, a cloak, a clan ornament, an effect anchor), placed in
// the character's bind space and appended as a part whose every vertex
// follows that joint with weight 1. A plug may carry an effect hull, and
// may be an empty placeholder, which adds nothing.
//
// Failures are std::runtime_error: "Invalid plug bone", "Nonempty plug
// texture without an authored mesh", "Plug vertex count", "Invalid plug FX
// hull flag", "Unaudited metadata in empty plug " + path, "singular joint
// matrix", the mesh and texture texts, and the reader's texts under the
// plug's normalised path. The character is unchanged by a failed plug.

#include <cstdint>
#include <string>

#include "render/formats/asset_loader.h"
#include "render/records/character.h"

namespace m3 {

inline constexpr std::size_t kMaxPlugVertices = 65535;

// Reads the plug at `path` onto `character`: on joint `jointOverride` when it
// is 0 or more, else on the file's joint; reflected through x = 0 when
// `mirror` is set; its scale multiplied by `scale`.
void readPlug(Character& character, const AssetLoader& loader, const std::string& path, std::int32_t jointOverride,
              bool mirror, float scale);

// The next effect hull identity: a process-wide counter whose first value is 1.
std::uint64_t nextHullId();

}  // namespace m3
