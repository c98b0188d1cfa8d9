#include "render/catalogs/skill_fx_catalog.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "render/catalogs/source_fx_mesh.h"
#include "render/logprint/log_print.h"

namespace m3 {
namespace {

constexpr const char* kCatalogPath = "live/skill-fx/catalog.txt";
constexpr const char* kMeshesPath = "live/skill-fx/meshes.txt";
constexpr const char* kStylesPath = "live/skill-fx/styles.txt";
constexpr const char* kAtlasesPath = "live/skill-fx/atlases.txt";
constexpr const char* kParticlesPath = "live/skill-fx/particles.txt";
constexpr const char* kBoardsPath = "live/skill-fx/boards.txt";
constexpr const char* kPartMotionPath = "live/skill-fx/part-motion.txt";
constexpr const char* kGroundBoardsPath = "live/skill-fx/ground-boards.txt";
constexpr const char* kLogTag = "RiveDARozeviz";

constexpr std::int32_t kMaxTextures = 256;
constexpr std::int32_t kLiftedMeshEffect = 3100000;
constexpr float kLiftedMeshRaise = 1.5f;
constexpr char kEffectStyleKind = 'P';
constexpr std::uint32_t kMaxParticleColours = 1000;
constexpr std::uint32_t kMaxParticleCount = 2000;
constexpr char kNoSource[] = "-";

// The caps of the capped variants, level 1 then level 2.
constexpr std::int32_t kCappedCounts[2] = {96, 24};
constexpr std::int32_t kCappedEmissions[2] = {16, 4};

constexpr std::int32_t kGlowIdFirst = 700002;
constexpr std::int32_t kGlowIdLast = 700024;

[[noreturn]] void fail(const char* message) { throw std::runtime_error(message); }

template <typename Entry>
Entry& entryAt(std::vector<Entry>& entries, std::int32_t index) {
    if (index < 0 || std::size_t(index) >= entries.size()) throw std::out_of_range("invalid vector subscript");
    return entries[std::size_t(index)];
}

float reductionScale(int level) { return level == 1 ? 0.5f : 0.25f; }
float reductionGrowth(int level) { return level == 1 ? 1.2f : 1.4f; }

std::int32_t reducedCount(std::int32_t count, float scale) {
    return static_cast<std::int32_t>(std::ceil(static_cast<float>(count) * scale));
}

// values[5] follows the emission count: the same total over fewer emissions.
void rescaleEmission(SourceParticle& out, const SourceParticle& source, float scale) {
    if (source.integer(2) <= 0) return;
    out.real(5) = std::max(source.real(5), 0.001f) * static_cast<float>(out.integer(2)) /
                  (static_cast<float>(source.integer(2)) * scale);
}

void readEffects(SkillFxCatalog& catalog, const AssetLoader& loader) {
    TokenStream tokens(loader(kCatalogPath));
    for (;;) {
        SkillFxEntry entry;
        if (!tokens.read(entry.id)) break;
        std::int32_t flag = 0;
        std::int32_t count = 0;
        if (!tokens.readFloats(entry.params.data(), entry.params.size()) || !tokens.read(flag) ||
            !tokens.read(count) || count < 1 || count > kMaxTextures) {
            fail("Invalid skill FX catalog");
        }
        entry.flag = flag != 0;
        entry.textures.resize(std::size_t(count));
        // A name missing at the end stays empty; the next id then ends the file.
        for (std::string& texture : entry.textures) tokens.read(texture);
        catalog.effects.push_back(std::move(entry));
    }
}

void readMeshEffects(SkillFxCatalog& catalog, const AssetLoader& loader) {
    TokenStream tokens(loader(kMeshesPath));
    for (;;) {
        MeshFxEntry entry;
        if (!tokens.read(entry.id)) break;
        std::int32_t flag = 0;
        if (!tokens.readFloats(entry.params.data(), entry.params.size()) ||
            !tokens.readFloats(entry.extraParams.data(), entry.extraParams.size()) || !tokens.read(flag) ||
            !tokens.read(entry.source)) {
            fail("Invalid mesh FX catalog");
        }
        entry.flag = flag != 0;
        if (entry.id == kLiftedMeshEffect) entry.params[9] += kLiftedMeshRaise;
        catalog.meshEffects.push_back(std::move(entry));
        loadSourceFxMesh(catalog, loader, catalog.meshEffects.back().source);
    }
}

template <typename Entry>
void applyStyle(Entry& entry, std::int32_t style, std::int32_t a, std::int32_t b) {
    entry.style = style;
    entry.styleFlagA = a != 0;
    entry.styleFlagB = b != 0;
}

void readStyles(SkillFxCatalog& catalog, const AssetLoader& loader) {
    TokenStream tokens(loader(kStylesPath));
    char kind = 0;
    std::int32_t index = 0, style = 0, a = 0, b = 0;
    while (tokens.group(kind, index, style, a, b) == TokenStream::Group::kRead) {
        // Lines address entries by position, not by id.
        if (kind == kEffectStyleKind) {
            applyStyle(entryAt(catalog.effects, index), style, a, b);
        } else {
            applyStyle(entryAt(catalog.meshEffects, index), style, a, b);
        }
    }
}

void readAtlases(SkillFxCatalog& catalog, const AssetLoader& loader) {
    TokenStream tokens(loader(kAtlasesPath));
    std::int32_t index = 0, columns = 0, rows = 0, frames = 0;
    while (tokens.group(index, columns, rows, frames) == TokenStream::Group::kRead) {
        if (columns < 1 || rows < 1 || frames < 1 || std::int64_t(frames) > std::int64_t(columns) * rows) {
            fail("Invalid FX atlas");
        }
        SkillFxEntry& entry = entryAt(catalog.effects, index);
        entry.atlasColumns = columns;
        entry.atlasRows = rows;
        entry.atlasFrames = frames;
    }
}

void readParticles(SkillFxCatalog& catalog, const AssetLoader& loader) {
    TokenStream tokens(loader(kParticlesPath));
    SourceParticle record;
    while (readSourceParticle(tokens, record)) {
        if (record.source != kNoSource) loadSourceFxMesh(catalog, loader, record.source);
        const std::int32_t id = record.id();
        catalog.particles.emplace(id, record);
        for (int level = 1; level <= 2; ++level) {
            SourceParticle reduced;
            reduceSourceParticle(reduced, record, level);
            catalog.reducedParticles[std::size_t(level - 1)].emplace(id, reduced);

            SourceParticle capped;
            reduceSourceParticle(capped, record, level);
            capped.integer(1) = std::min(capped.integer(1), kCappedCounts[level - 1]);
            capped.integer(2) = std::min(capped.integer(2), kCappedEmissions[level - 1]);
            rescaleEmission(capped, record, reductionScale(level));
            catalog.cappedParticles[std::size_t(level - 1)].emplace(id, std::move(capped));
        }
    }
}

// Id-less files end quietly at the first group that does not read.
template <std::size_t N>
void readFloatGroups(const AssetLoader& loader, const char* path,
                     std::map<std::int32_t, std::array<float, N>>& into, bool lastWins) {
    TokenStream tokens(loader(path));
    for (;;) {
        std::int32_t id = 0;
        std::array<float, N> values{};
        if (!tokens.read(id) || !tokens.readFloats(values.data(), N)) break;
        if (lastWins) {
            into[id] = values;
        } else {
            into.emplace(id, values);
        }
    }
}

void readPartMotions(SkillFxCatalog& catalog, const AssetLoader& loader) {
    TokenStream tokens(loader(kPartMotionPath));
    for (;;) {
        std::int32_t id = 0;
        std::array<float, 8> values{};
        if (!tokens.read(id)) break;
        if (!tokens.readFloats(values.data(), values.size())) fail("Invalid source part motion");
        catalog.partMotions.emplace(id, values);
    }
}

bool isGlowVariant(const SkillFxEntry& entry) {
    return entry.id >= kGlowIdFirst && entry.id <= kGlowIdLast && entry.params[0] == 1.0f &&
           entry.params[4] == 3.0f && entry.params[5] == 2.0f && entry.textures.size() == 1;
}

void collectGlowVariants(SkillFxCatalog& catalog) {
    catalog.glowVariants.clear();
    for (std::size_t i = 0; i < catalog.effects.size(); ++i) {
        if (isGlowVariant(catalog.effects[i])) catalog.glowVariants.emplace(catalog.effects[i].id, i);
    }
    if (catalog.basicGlow) {
        pcshell::logPrint(4, kLogTag, "ZUROZE_BASIC_GLOW enabled variants=%zu", catalog.glowVariants.size());
    }
}

}  // namespace

bool readSourceParticle(TokenStream& tokens, SourceParticle& particle) {
    if (!tokens.read(particle.integer(0))) return false;
    std::int32_t colourCount = 0;
    const bool read = tokens.read(particle.integer(1)) && tokens.read(particle.integer(2)) &&
                      tokens.read(particle.integer(3)) && tokens.read(particle.integer(4)) &&
                      tokens.readFloats(particle.reals.data(), particle.reals.size()) &&
                      tokens.read(particle.source) && tokens.read(colourCount);
    // Compared unsigned, so a negative count fails as a huge one.
    if (!read || std::uint32_t(colourCount) > kMaxParticleColours ||
        std::uint32_t(particle.integer(1)) > kMaxParticleCount ||
        std::uint32_t(particle.integer(2)) > kMaxParticleCount || !(particle.real(5) >= 0.0f)) {
        fail("Invalid source particle data");
    }
    particle.colours.resize(std::size_t(colourCount));
    for (std::uint32_t& colour : particle.colours) {
        if (!tokens.read(colour)) fail("Truncated source particle colors");
    }
    return true;
}

void reduceSourceParticle(SourceParticle& out, const SourceParticle& source, int level) {
    const float scale = reductionScale(level);
    const float growth = reductionGrowth(level);
    out = source;
    out.integer(1) = reducedCount(source.integer(1), scale);
    out.integer(2) = reducedCount(source.integer(2), scale);
    rescaleEmission(out, source, scale);
    for (std::size_t index : {6, 7, 27, 28}) out.real(index) *= growth;
}

void loadSkillFxCatalog(SkillFxCatalog& catalog, const AssetLoader& loader) {
    readEffects(catalog, loader);
    readMeshEffects(catalog, loader);
    readStyles(catalog, loader);
    readAtlases(catalog, loader);
    readParticles(catalog, loader);
    readFloatGroups(loader, kBoardsPath, catalog.boards, false);
    readPartMotions(catalog, loader);
    catalog.buildIndices();
    collectGlowVariants(catalog);
    // Ground boards are the one map where a later line replaces an earlier one.
    readFloatGroups(loader, kGroundBoardsPath, catalog.groundBoards, true);
}

}  // namespace m3
