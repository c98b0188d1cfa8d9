#include "render/records/skill_fx.h"

#include <atomic>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace m3 {
namespace {

constexpr const char* kBasicGlowVariable = "MOBILEQV_ZUROZE_BASIC_GLOW";
constexpr std::int32_t kSpreadWingsIds[2] = {32052, 32053};
constexpr const char* kSpreadWingsTexture = "/newwepon_a01/z_spreadmywings_s_";
constexpr std::size_t kShortestSpreadWingsPath = 32;
constexpr float kWideSprite = 100.0f;
constexpr float kSpriteKind = 2.0f;

std::atomic<std::uint64_t> nextSourceFxSerial{1};

// Position and texture coordinates, compared bit for bit (0.0 and -0.0 stay
// apart, as do two different NaN patterns).
using WeldKey = std::array<std::uint32_t, 5>;

struct WeldKeyHash {
    std::size_t operator()(const WeldKey& key) const noexcept {
        std::uint32_t hash = 2166136261u;
        for (std::uint32_t word : key) hash = (hash ^ word) * 16777619u;
        return hash;
    }
};

WeldKey weldKey(const MeshVertex& vertex) {
    return {std::bit_cast<std::uint32_t>(vertex.position[0]), std::bit_cast<std::uint32_t>(vertex.position[1]),
            std::bit_cast<std::uint32_t>(vertex.position[2]), std::bit_cast<std::uint32_t>(vertex.uv[0]),
            std::bit_cast<std::uint32_t>(vertex.uv[1])};
}

bool isWideSpreadWingsSprite(const SkillFxEntry& entry) {
    if (entry.id != kSpreadWingsIds[0] && entry.id != kSpreadWingsIds[1]) return false;
    if (entry.params[0] != kSpriteKind || !(entry.params[11] >= kWideSprite) || !(entry.params[12] >= kWideSprite)) {
        return false;
    }
    for (const std::string& texture : entry.textures) {
        if (texture.size() >= kShortestSpreadWingsPath && texture.find(kSpreadWingsTexture) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace

void buildSourceFxPartIndex(SourceFxPart& part) {
    part.serial = nextSourceFxSerial.fetch_add(1);
    part.vertices.clear();
    part.indices.clear();
    part.indices.reserve(part.triangles.size());
    std::unordered_map<WeldKey, std::uint32_t, WeldKeyHash> known;
    known.reserve(part.triangles.size());
    for (const MeshVertex& vertex : part.triangles) {
        const auto [at, added] = known.try_emplace(weldKey(vertex), std::uint32_t(part.vertices.size()));
        if (added) part.vertices.push_back(vertex);
        part.indices.push_back(at->second);
    }
}

SkillFxCatalog::SkillFxCatalog() {
    const char* value = std::getenv(kBasicGlowVariable);
    basicGlow = value != nullptr && std::strcmp(value, "1") == 0;
}

void SkillFxCatalog::buildIndices() {
    partsById.clear();
    meshesById.clear();
    for (std::size_t i = 0; i < effects.size(); ++i) {
        if (!isWideSpreadWingsSprite(effects[i])) partsById[effects[i].id].push_back(i);
    }
    for (std::size_t j = 0; j < meshEffects.size(); ++j) meshesById[meshEffects[j].id].push_back(j);
}

}  // namespace m3
