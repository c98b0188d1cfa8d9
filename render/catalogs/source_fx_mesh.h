#pragma once

// Source effect meshes: the small binary files that mesh effects and particle
// systems of the skill effect catalog name. A file holds a transform record,
// then parts of an origin, a progressive mesh of stated length, a scalar and a
// list of names, and nothing after the last part.

#include <string>

#include "render/formats/asset_loader.h"
#include "render/records/skill_fx.h"

namespace m3 {

// Reads the file at `path` once per catalog into `catalog.sourceMeshes`
// under the path as written (byte-exact, so paths differing in case are read
// twice). The path must pass the asset path rule, but the loader and the
// reader's messages get it as written. With `catalog.flipWinding` every
// triangle's second and third vertex swap. Throws std::runtime_error with the
// bounded reader's and the progressive mesh's texts, prefixed by the path;
// a failure stores nothing.
void loadSourceFxMesh(SkillFxCatalog& catalog, const AssetLoader& loader, const std::string& path);

}  // namespace m3
