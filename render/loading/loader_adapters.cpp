#include "render/loading/loader_adapters.h"

#include <cstdio>
#include <string_view>

#include "assets/source/asset_source.h"
#include "render/formats/character_file.h"

namespace {

constexpr std::string_view kPartSuffix = ".m3cpart";
constexpr std::size_t kShortestSubstituted = 9;
constexpr std::string_view kSkillFxFolder = "live/skill-fx/";
constexpr std::string_view kIndicatorFolder = "live/world-indicators/";

// The face or hair part the player's numbers select, or the path itself.
std::string appearanceCandidate(const std::string& path, std::int32_t face, std::int32_t hair) {
    if (path.size() < kShortestSubstituted || !path.ends_with(kPartSuffix)) return path;
    struct Marker {
        std::string_view text;
        std::int32_t number;
    };
    const Marker markers[] = {{"_face", face}, {"_hair", hair}, {"_head", hair}};
    for (const Marker& marker : markers) {
        const std::size_t at = path.find(marker.text);
        if (at == std::string::npos) continue;
        char number[32];
        std::snprintf(number, sizeof number, "%02d", marker.number);
        std::string candidate = path.substr(0, at + marker.text.size()) + number + std::string(kPartSuffix);
        if (candidate != path) return candidate;
    }
    return path;
}

}  // namespace

m3::AssetLoader playerAppearanceFiles(m3::AssetLoader loader, std::int32_t face, std::int32_t hair) {
    return [loader = std::move(loader), face, hair](const std::string& path) {
        const std::string candidate = appearanceCandidate(path, face, hair);
        if (candidate == path) return loader(path);
        try {
            return loader(candidate);
        } catch (const qv::core::MissingAssetError& missing) {
            if (missing.path != candidate) throw;
        }
        return loader(path);
    };
}

m3::AssetLoader indicatorFxLoader(m3::AssetLoader loader) {
    return [loader = std::move(loader)](const std::string& path) {
        if (!path.starts_with(kSkillFxFolder)) return loader(path);
        return loader(std::string(kIndicatorFolder) + path.substr(kSkillFxFolder.size()));
    };
}

CharacterReader collectingCharacterReader(std::vector<std::string>& errors) {
    return [&errors](m3::Character& character, m3::AssetLoader loader, const std::string& path) {
        try {
            m3::readCharacter(character, loader, path);
        } catch (const std::exception& e) {
            errors.emplace_back(e.what());
            throw;
        }
    };
}
