#include "render/formats/world_textures.h"

#include <charconv>
#include <exception>
#include <string_view>

#include "core/crypto/fnv1a.h"
#include "render/formats/asset_path.h"
#include "render/formats/byte_reader.h"
#include "render/formats/textures.h"

namespace m3 {
namespace {

constexpr const char* kIndexFile = "index.tsv";
constexpr const char* kReplacementExtension = ".dds";
constexpr const char* kBadakTexture = "object/badak_big2.dxt";

// An unsigned 32-bit decimal that is the whole text: no sign, no spaces.
bool parseDigest(std::string_view text, std::uint32_t& value) {
    if (text.empty() || text.front() < '0' || text.front() > '9') return false;
    const char* end = text.data() + text.size();
    const std::from_chars_result parsed = std::from_chars(text.data(), end, value);
    return parsed.ec == std::errc() && parsed.ptr == end;
}

void addIndexLine(std::string_view line, WorldTextureIndex& index) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return;
    std::uint32_t digest = 0;
    if (!parseDigest(line.substr(tab + 1), digest)) return;
    index.emplace(std::string(line.substr(0, tab)), digest);
}

// The replacement of a texture whose bytes match the index; any failure just
// leaves the texture without one.
void keepReplacement(WorldTextureResolver& resolver, const std::string& path, std::int32_t slot) {
    try {
        std::vector<std::uint8_t> replacement = resolver.loader(resolver.folder + path + kReplacementExtension);
        if (replacement.size() <= kMaxWorldTextureReplacementBytes) {
            resolver.objects.pcTextures.try_emplace(slot, std::move(replacement));
        }
    } catch (const std::exception&) {
    }
}

}  // namespace

WorldTextureIndex loadWorldTextureIndex(const AssetLoader& loader, const std::string& folder) {
    WorldTextureIndex index;
    std::vector<std::uint8_t> bytes;
    try {
        bytes = loader(folder + kIndexFile);
    } catch (const std::exception&) {
        return index;
    }
    if (bytes.size() > kMaxWorldTextureIndexBytes) return index;
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        addIndexLine(text.substr(0, end), index);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return index;
}

std::int32_t resolveWorldTexture(WorldTextureResolver& resolver, std::string name) {
    if (name.empty()) return -1;
    const std::string path = qv::core::checkAssetPath(std::move(name));
    if (const auto known = resolver.names.find(path); known != resolver.names.end()) return known->second;

    WorldObjects& objects = resolver.objects;
    const auto slot = std::int32_t(objects.textures.size());
    bool replaced = false;
    try {
        std::vector<std::uint8_t> bytes = resolver.loader(path);
        const auto indexed = resolver.index.find(path);
        if (indexed != resolver.index.end() && qv::core::fnv1a32(bytes.data(), bytes.size()) == indexed->second) {
            replaced = !objects.pcTextures.contains(slot);
            keepReplacement(resolver, path, slot);
        }
        ByteReader reader(std::move(bytes), path);
        TextureImage image;
        readTexture(image, reader);
        objects.textures.push_back(std::move(image));
    } catch (const std::exception& error) {
        if (replaced) objects.pcTextures.erase(slot);
        if (!resolver.warning) throw;
        resolver.warning(error.what());
        resolver.names.emplace(path, -1);
        return -1;
    }
    resolver.names.emplace(path, slot);
    if (path == kBadakTexture) objects.badakTextureIndex = slot;
    return slot;
}

}  // namespace m3
