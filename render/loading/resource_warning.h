#pragma once

#include <string>
#include <vector>

#include "render/formats/asset_loader.h"

namespace m3 {

// The filter a zone's world loaders report through: a missing mesh the
// zone's map is known to lack ("Asset unavailable: " or "Asset bulunamadı: "
// followed by its path, compared whole) goes on to `forward`; any other
// message is thrown back as std::runtime_error with the same text. Zones
// without a filter get an empty callable.
ResourceWarning lumoraWorldResourceWarning(int zone, const ResourceWarning& forward);

}  // namespace m3

// The meshes a map's shipped data is known to lack, or null when the map has
// no such list. The lists belong to the shipped data set and none comes with
// this client, so every map answers null and tolerates no missing mesh beyond
// the built-in filters.
const std::vector<std::string>* knownMissingWorldObjects(const std::string& mapName);
