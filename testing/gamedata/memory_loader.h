#pragma once

#include <map>
#include <memory>
#include <string>

#include "render/formats/asset_loader.h"
#include "testing/fixtures/catalog_files.h"

namespace qv::testing {

// An asset loader over files held in memory: a path it lacks is missing the
// way the real source reports it (MissingAssetError "Asset unavailable: " +
// path). Copies share the files; it may be called from any thread.
m3::AssetLoader memoryLoader(DataFiles files);
// The same over files the caller shares (a large set read by many loaders).
m3::AssetLoader sharedMemoryLoader(std::shared_ptr<const DataFiles> files);

// Files in memory that a test changes between loads, counting how often each
// path is read. Its loader refers to this object, which must outlive it; a
// missing path fails as with memoryLoader.
struct CountedFiles {
    DataFiles files;
    std::map<std::string, int> reads;

    m3::AssetLoader loader();
};

}  // namespace qv::testing
