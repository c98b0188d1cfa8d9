#pragma once

// The world as a data root: every file by its data path, written as the
// development build's data folder (root + "/pc/build/assets-gen") and, on
// request, as one version-2 pack under root + "/data" that the packaged
// build's pack source serves.

#include <filesystem>
#include <memory>

#include "assets/pack/pack_settings.h"
#include "testing/fixtures/catalog_files.h"

struct PcAssetManagerObject;

namespace qv::testing {

struct MiniWorld;

// Every file of the world by data path. Throws std::invalid_argument for a
// path outside the data-path rule.
DataFiles worldFiles(const MiniWorld& world);

// The demo root's files: the world's, with the static shadow cache of the
// map "vezezoz" made for exactly the sources the loaders read of it, so that
// a load of its zones finds the cache valid.
DataFiles demoRootFiles(const MiniWorld& world);

// An asset manager over the data folder of the demo root at `root`, with the
// one object mesh the world lacks on purpose added from a folder of its own
// under `extra` (a preview tolerates no missing world resource). Installs the
// root's asset keys.
std::shared_ptr<PcAssetManagerObject> completeDemoRoot(const std::filesystem::path& root,
                                                       const std::filesystem::path& extra);

std::filesystem::path dataFolderOf(const std::filesystem::path& root);
std::filesystem::path packFileOf(const std::filesystem::path& root);

// Replaces the data folder under `root` with exactly `files`.
void writeDataFolder(const std::filesystem::path& root, const DataFiles& files);
// Replaces the pack under `root` with one holding exactly `files`, each
// entry compressed where that makes it smaller.
void writeDataPack(const std::filesystem::path& root, const DataFiles& files,
                   const core::PackSettings& settings = {});

}  // namespace qv::testing
