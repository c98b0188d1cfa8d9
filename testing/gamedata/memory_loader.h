#pragma once

#include "render/formats/asset_loader.h"
#include "testing/fixtures/catalog_files.h"

namespace qv::testing {

// An asset loader over files held in memory: a path it lacks is missing the
// way the real source reports it (MissingAssetError "Asset unavailable: " +
// path). Copies share the files.
m3::AssetLoader memoryLoader(DataFiles files);

}  // namespace qv::testing
