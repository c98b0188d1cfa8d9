#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assets/pack/pack_settings.h"
#include "assets/source/asset_source.h"

namespace qv::core {

class PackArchive;
struct PackEntry;

// Where one entry lives: the archive that holds it and its index record.
struct PackEntryRef {
    const PackArchive* archive = nullptr;
    const PackEntry* entry = nullptr;
};

using PackEntryMap = std::map<std::string, PackEntryRef>;

// The base asset source when the game runs from the ".pak" archives of its
// data folder. Everything is indexed by the constructor and read-only after
// it, so reads may come from any thread.
class PakAssetSource : public AssetSource {
public:
    // Opens every ".pak" file directly inside `dataFolder`, merges their
    // indexes and loads the image alias table. Throws AssetError.
    PakAssetSource(const std::string& dataFolder, const PackSettings& settings, std::string prefix);
    ~PakAssetSource() override;

    // Throws MissingAssetError "Asset bulunamadı: " + path when no pack holds
    // the path.
    std::string read(const std::string& path) const override;
    // False (and `out` untouched) when no pack holds the path; throws
    // AssetError when the entry exists but is damaged.
    bool tryRead(const std::string& path, std::string& out) const;
    // The entry behind `path`, or null. Throws AssetError for a path that
    // breaks the data-path rule once normalised.
    const PackEntryRef* find(const std::string& path) const;

    // Number of files served: stored names plus lookup digests (and aliases).
    std::size_t fileCount() const { return byName_.size() + byDigest_.size(); }

private:
    void indexArchives();
    void loadImageAliases();

    std::string prefix_;
    PackSettings settings_;
    std::vector<std::unique_ptr<PackArchive>> archives_;
    PackEntryMap byName_;
    PackEntryMap byLowerName_;
    PackEntryMap byDigest_;
};

}  // namespace qv::core
