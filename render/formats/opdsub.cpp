#include "render/formats/opdsub.h"

#include <map>
#include <stdexcept>

#include "render/formats/asset_path.h"
#include "render/formats/byte_reader.h"
#include "render/formats/map_fx.h"
#include "render/formats/water.h"
#include "render/logprint/log_print.h"
#include "render/records/matrix.h"

namespace m3 {
namespace {

constexpr const char* kPlacementFile = "zones/vezezoz.opdsub";
constexpr const char* kPlacementReader = "vezezoz.opdsub";
constexpr std::int32_t kMaxRecords = 100000;
constexpr float kMaxScale = 1000.0f;
constexpr std::uint32_t kSeedStep = 2654435761u;
constexpr std::int32_t kFailedBundle = -1;

struct Record {
    std::array<float, 3> offset{};
    std::array<float, 4> rotation{};
    float scale = 0.0f;
};

Record readRecord(ByteReader& reader) {
    Record record;
    readFloats(reader, record.offset.data(), 3);
    readFloats(reader, record.rotation.data(), 4);
    record.scale = readFloat(reader);
    if (!(record.scale > 0.0f && record.scale < kMaxScale)) throw std::runtime_error("Invalid FX scale");
    return record;
}

// The effect of a bundle, read on its first mention in the file; a bundle
// that fails is logged once and its placements are dropped.
std::int32_t effectFor(EnvironmentLoad& load, std::map<std::string, std::int32_t>& effects, const std::string& path) {
    if (const auto known = effects.find(path); known != effects.end()) return known->second;
    std::int32_t effect = kFailedBundle;
    try {
        effect = readMapFxBundle(load, path);
    } catch (const std::exception& error) {
        pcshell::logPrint(4, "RiveDARozeviz", "MAP_FX_ERROR bundle=%s error=%s", path.c_str(), error.what());
    }
    effects.emplace(path, effect);
    return effect;
}

void readPlacements(EnvironmentLoad& load, const WorldObjects& objects) {
    ZoneEnvironment& environment = load.environment;
    ByteReader reader(load.loader(kPlacementFile), kPlacementReader);
    const std::int32_t reserved = qv::core::readCount(reader, kMaxRecords);
    const std::int32_t records = qv::core::readCount(reader, kMaxRecords);
    if (reserved != 0 || records != objects.shapeCount) throw std::runtime_error("OPDSUB placement count");
    std::map<std::string, std::int32_t> effects;
    for (std::int32_t i = 0; i < records; ++i) {
        std::string name;
        readShortString(reader, name);
        if (name.empty()) continue;
        const std::string path = qv::core::checkAssetPath(std::move(name));
        const Record record = readRecord(reader);
        const std::int32_t effect = effectFor(load, effects, path);
        if (effect == kFailedBundle) continue;

        Matrix4 local = qv::render::normalizeQuaternion(record.rotation);
        std::copy(record.offset.begin(), record.offset.end(), local.begin() + 12);
        EffectPlacement placement;
        placement.effect = effect;
        qv::render::multiplyMatrix4(placement.matrix.data(), local.data(),
                                    objects.shapeMatrices.at(std::size_t(i)).data());
        placement.scale = record.scale;
        placement.random = std::uint32_t(i + 1) * kSeedStep;
        const MapFx& fx = environment.effects[std::size_t(effect)];
        if (fx.type == MapFx::kEmitter) {
            placement.particles.resize(std::size_t(fx.particleCount));
            ++environment.emitters;
        } else {
            ++environment.billboards;
        }
        environment.placements.push_back(std::move(placement));
    }
    reader.expectEnd();
}

}  // namespace

void readOpdSub(ZoneEnvironment& environment, const AssetLoader& loader, const TerrainData& terrain,
                const WorldObjects& objects, bool placements, const std::string& zoneName) {
    environment = ZoneEnvironment{};
    TextureTable textures(environment.textures, loader);
    EnvironmentLoad load{environment, textures, loader, terrain};
    loadZoneWater(load, zoneName);
    if (placements) readPlacements(load, objects);
}

}  // namespace m3
