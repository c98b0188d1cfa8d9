#pragma once

#include "render/formats/asset_loader.h"
#include "render/records/zone_records.h"

namespace m3 {

using qv::render::TerrainData;

inline constexpr const char* kDetailGtdPath = "zones/vezezoz.gtd";
inline constexpr const char* kTerrainBasePath = "misc/terrain_base.bmp";
inline constexpr const char* kTileLayerPath = "zones/vezezoz.tlt";

// The fine ground of a terrain loaded by loadTerrainTct: the detail layers of
// the GTD's tile table (each GTT read, decoded and looked up in the BC1 cache
// once), the tile-layer atlas of the TLT, the shared base image and the
// detail vertex stream, six vertices per cell. The "zones/vezezoz." paths are
// the zone loader's names for the current zone's files.
//
// A GTT that cannot be read is tolerated only with a `warning`: it receives
// the loader's message and that GTT's tiles become layer -1. Everything else
// throws std::runtime_error (or the loader's own exception); the record then
// keeps what was filled.
void loadDetailTerrain(TerrainData& terrain, const AssetLoader& loader, const ResourceWarning& warning);

}  // namespace m3
