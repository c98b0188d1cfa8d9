#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "render/formats/map_fx.h"
#include "render/formats/map_fx_animation.h"
#include "render/formats/water.h"
#include "testing/support/seeds.h"

namespace {

// The first section is the file under test at `file`; every other path (a
// texture) gets the second.
m3::AssetLoader sectionLoader(const std::vector<std::string_view>& files, const std::string& file) {
    return [files, file](const std::string& path) {
        const std::size_t i = path == file ? 0 : 1;
        if (i >= files.size()) throw std::runtime_error("Asset unavailable: " + path);
        return std::vector<std::uint8_t>(files[i].begin(), files[i].end());
    };
}

m3::TerrainData smallTerrain() {
    m3::TerrainData terrain;
    terrain.size = 9;
    for (int i = 0; i < 81; ++i) terrain.heights.push_back(float(i % 7));
    return terrain;
}

void checkBatches(const std::vector<m3::BlendBatch>& batches, std::size_t textures) {
    for (const m3::BlendBatch& batch : batches) {
        if (batch.vertices.size() % 3 != 0 || batch.texture < -1 || batch.texture >= std::int32_t(textures)) {
            __builtin_trap();
        }
    }
}

void readWater(const std::vector<std::string_view>& files) {
    const m3::AssetLoader loader = sectionLoader(files, "zones/fuzz.gtd");
    const m3::TerrainData terrain = smallTerrain();
    m3::ZoneEnvironment environment;
    m3::TextureTable textures(environment.textures, loader);
    m3::EnvironmentLoad load{environment, textures, loader, terrain};
    try {
        m3::loadEmbeddedWater(load, "zones/fuzz.gtd", 0);
    } catch (const std::runtime_error&) {
        // Both layouts failed: nothing of either may stay.
        if (!environment.water.empty() || !environment.textures.empty()) __builtin_trap();
        return;
    }
    checkBatches(environment.water, environment.textures.size());
}

// A bundle that reads is placed twice and animated for a few frames.
void readBundle(const std::vector<std::string_view>& files) {
    const m3::AssetLoader loader = sectionLoader(files, "fx/fuzz.bundle");
    const m3::TerrainData terrain;
    m3::ZoneEnvironment environment;
    m3::TextureTable textures(environment.textures, loader);
    m3::EnvironmentLoad load{environment, textures, loader, terrain};
    std::int32_t effect = 0;
    try {
        effect = m3::readMapFxBundle(load, "fx/fuzz.bundle");
    } catch (const std::runtime_error&) {
        if (!environment.effects.empty()) __builtin_trap();
        return;
    }
    const m3::MapFx& fx = environment.effects.at(std::size_t(effect));
    if (fx.frames.empty()) __builtin_trap();
    for (std::uint32_t seed : {1u, 2654435761u}) {
        m3::EffectPlacement placement;
        placement.effect = effect;
        placement.matrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 0, 4, 1};
        placement.random = seed;
        if (fx.type == m3::MapFx::kEmitter) placement.particles.resize(std::size_t(fx.particleCount));
        environment.placements.push_back(std::move(placement));
    }
    for (int frame = 0; frame < 5; ++frame) {
        environment.updateEffects(0.25f, 0.0f, {0, 5, -20}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, 100.0f);
        checkBatches(environment.billboardBatches, environment.textures.size());
    }
}

}  // namespace

// The first byte picks the reader: 0 a water section, 2 a map effect bundle,
// each followed by sections (testing/support/seeds.h): the file, then the
// bytes every texture it names gets. Readers fail only with
// std::runtime_error and leave nothing half-read behind.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::vector<std::string_view> files =
        qv::testing::seedSections({reinterpret_cast<const char*>(data) + 1, size - 1});
    switch (data[0] % 3) {
        case 0: readWater(files); break;
        case 2: readBundle(files); break;
        default: break;
    }
    return 0;
}
