#include "assets/pack/pak_asset_source.h"

#include <algorithm>
#include <filesystem>

#include "assets/pack/image_alias_table.h"
#include "assets/pack/pack_archive.h"

namespace qv::core {
namespace {

constexpr const char* kPackExtension = ".pak";
constexpr const char* kAliasTableAssetName = "image aliases";

std::string asciiLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

std::vector<std::string> listPacks(const std::string& dataFolder) {
    namespace fs = std::filesystem;
    std::error_code openError;
    fs::directory_iterator it(fs::path(dataFolder), openError);
    if (openError) throw AssetError("Asset paketi bulunamadı: " + dataFolder);
    std::vector<std::string> packs;
    // Status queries and directory steps throw the standard file system error.
    for (; it != fs::directory_iterator(); ++it) {
        if (it->is_regular_file() && it->path().extension() == kPackExtension) packs.push_back(it->path().string());
    }
    return packs;
}

}  // namespace

PakAssetSource::PakAssetSource(const std::string& dataFolder, const PackSettings& settings, std::string prefix)
    : prefix_(std::move(prefix)), settings_(settings) {
    std::vector<std::string> packs = listPacks(dataFolder);
    if (packs.empty()) throw AssetError("Asset paketi bulunamadı: " + dataFolder);
    std::sort(packs.begin(), packs.end());
    for (const auto& pack : packs) archives_.push_back(PackArchive::open(pack, settings_));
    indexArchives();
    loadImageAliases();
}

PakAssetSource::~PakAssetSource() = default;

void PakAssetSource::indexArchives() {
    for (const auto& archive : archives_) {
        const bool hashedNames = archive->version() == 2;
        for (const auto& [name, entry] : archive->entries()) {
            const PackEntryRef ref{archive.get(), &entry};
            PackEntryMap& names = hashedNames ? byDigest_ : byName_;
            if (!names.emplace(name, ref).second) throw AssetError("Aynı asset iki pakette");
            if (!hashedNames) byLowerName_.emplace(asciiLower(name), ref);
        }
    }
}

void PakAssetSource::loadImageAliases() {
    const PackEntryRef* table = find(kImageAliasTablePath);
    if (table == nullptr) return;
    const std::string content = table->archive->readEntry(*table->entry, kAliasTableAssetName);
    // A stored entry of the same name wins over an alias, silently.
    for (auto& [alias, target] : readImageAliasTable(content, byDigest_)) byDigest_.emplace(alias, target);
}

const PackEntryRef* PakAssetSource::find(const std::string& path) const {
    const std::string key = prefix_ + normalizeAssetPath(path);
    // The lookup never names a file on disk, but outside paths still get the
    // one data-path rule every source applies.
    requireValidDataPath(key);
    if (!byDigest_.empty()) {
        if (const auto hit = byDigest_.find(packLookupDigest(settings_, key)); hit != byDigest_.end())
            return &hit->second;
    }
    if (const auto hit = byName_.find(key); hit != byName_.end()) return &hit->second;
    if (const auto hit = byLowerName_.find(asciiLower(key)); hit != byLowerName_.end()) return &hit->second;
    return nullptr;
}

bool PakAssetSource::tryRead(const std::string& path, std::string& out) const {
    const PackEntryRef* ref = find(path);
    if (ref == nullptr) return false;
    out = ref->archive->readEntry(*ref->entry, path);
    return true;
}

std::string PakAssetSource::read(const std::string& path) const {
    std::string content;
    if (!tryRead(path, content)) throw MissingAssetError("Asset bulunamadı: " + path, path);
    return content;
}

}  // namespace qv::core
