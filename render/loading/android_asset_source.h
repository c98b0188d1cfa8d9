#pragma once

// The asset loader of the 3D engine over the shell's asset manager, with the
// patch folder in front of it and a cancellation test around it.
//
// One call of the loader: cancelled -> "Asset preparation cancelled"; then,
// for a path the path rule leaves unchanged, a deletion marker under
// patchRoot + "/.deleted/" -> MissingAssetError "Removed asset: " + path, or a
// patched file under patchRoot (at most 67,108,863 bytes); otherwise the base
// read below, and the cancellation test once more. Nothing is cached: markers
// and patched files that appear between calls count from the next call.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "render/formats/asset_loader.h"

struct PcAssetManagerObject;

// The loader shares the manager, so a copy handed to a worker never outlives
// it. `cancelled` may be empty; it is called on the loading thread and must be
// safe on any thread.
m3::AssetLoader androidAssetSource(std::shared_ptr<const PcAssetManagerObject> manager, std::string patchRoot,
                                   std::function<bool()> cancelled);

// The base read: the whole asset from the manager's pack reader, or else from
// the first root that has it. Throws MissingAssetError "Asset unavailable: "
// + path when nothing has it (a path outside the data-path rule included),
// AssetError "Asset too large" above 67,108,864 bytes and "Asset read failed"
// when a read makes no progress.
std::vector<std::uint8_t> readAndroidAsset(const PcAssetManagerObject& manager, const std::string& path);
