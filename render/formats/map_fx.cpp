#include "render/formats/map_fx.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string_view>

#include "render/formats/byte_reader.h"

namespace m3 {
namespace {

constexpr std::int32_t kMaxBundleVersion = 6;
constexpr std::int32_t kSmallBundle = 2;
constexpr std::int32_t kLargeBundle = 3;
constexpr int kSmallBundleSlots = 16;
constexpr int kLargeBundleSlots = 26;
constexpr std::uint64_t kLargeBundleTail = 5;
constexpr std::int32_t kMaxPartType = 4;
constexpr std::uint8_t kPartVersion[2] = {7, 2};
constexpr int kBaseMotionFloats = 9;
constexpr std::int32_t kMaxFrames = 100;
constexpr std::size_t kTextureNameBytes = 260;
constexpr std::int32_t kMaxQuads = 100;
constexpr float kIdentityTolerance = 1e-5f;
constexpr std::int32_t kMaxParticles = 5000;
constexpr std::int32_t kMaxEmitterKind = 2;
constexpr std::int32_t kGatherEmitter = 2;
constexpr std::int32_t kMaxColourKeys = 1000;

void require(bool condition, const char* message) {
    if (!condition) throw std::runtime_error(message);
}

bool allZero(ByteReader& reader, int count) {
    bool zero = true;
    for (int i = 0; i < count; ++i) zero = readFloat(reader) == 0.0f && zero;
    return zero;
}

float sumOfSquares(ByteReader& reader, int count) {
    float sum = 0.0f;
    for (int i = 0; i < count; ++i) {
        const float value = readFloat(reader);
        sum += value * value;
    }
    return sum;
}

void loadFrames(EnvironmentLoad& load, MapFx& fx, const std::string& baseName, std::int32_t frames) {
    if (frames == 0) throw std::runtime_error("Missing effect texture");
    char suffix[16];
    for (std::int32_t j = 0; j < frames; ++j) {
        std::snprintf(suffix, sizeof suffix, "%04d.dxt", int(j));
        fx.frames.push_back(load.textures.load(baseName + suffix));
    }
}

void readBoard(ByteReader& reader, MapFx& fx) {
    fx.quadCount = qv::core::readCount(reader, kMaxQuads);
    fx.boardWidth = readFloat(reader);
    fx.boardHeight = readFloat(reader);
    require(reader.u8() == 1, "Map light must loop");
    fx.cameraOffset = readFloat(reader);
    fx.faceCamera = reader.u8() != 0;
    require(allZero(reader, 4), "Animated board scale unsupported");
    bool identity = true;
    for (int i = 0; i < 16; ++i) {
        const float expected = i % 5 == 0 ? 1.0f : 0.0f;
        identity = std::fabs(readFloat(reader) - expected) <= kIdentityTolerance && identity;
    }
    require(identity, "Map billboard matrix unsupported");
    require(reader.u8() == 0, "Map billboard rotation unsupported");
    reader.skip(1);
}

Colour4 colourOf(std::uint32_t packed) {
    const auto channel = [packed](int shift) { return float((packed >> shift) & 0xffu) / 255.0f; };
    return {channel(16), channel(8), channel(0), channel(24)};
}

void readEmitter(ByteReader& reader, MapFx& fx) {
    fx.particleCount = qv::core::readCount(reader, kMaxParticles);
    fx.sizeMin = readFloat(reader);
    fx.sizeMax = readFloat(reader);
    fx.lifeMin = readFloat(reader);
    fx.lifeMax = readFloat(reader);
    fx.boxMin = readV3(reader);
    fx.boxMax = readV3(reader);
    fx.interval = readFloat(reader);
    fx.spawnCount = qv::core::readCount(reader, kMaxParticles);
    fx.emitterKind = qv::core::readCount(reader, kMaxEmitterKind);
    require(fx.emitterKind == kGatherEmitter, "Only Vezezoz gather emitter supported");
    fx.target = readV3(reader);
    fx.target2 = readV3(reader);
    fx.speed = readFloat(reader);
    fx.speed2 = readFloat(reader);
    readFloat(reader);
    fx.gravity = readFloat(reader);
    if (reader.u8() != 0) {
        const std::int32_t keys = qv::core::readCount(reader, kMaxColourKeys);
        const std::span<const std::uint8_t> packed = reader.bytes(4 * std::uint64_t(keys));
        for (std::int32_t i = 0; i < keys; ++i) {
            fx.colors.push_back(colourOf(qv::core::loadLittleEndian<std::uint32_t>(packed.data() + 4 * i)));
        }
    }
    require(reader.u8() == 0, "Mesh animated particles unsupported");
    fx.spin = readFloat(reader);
    require(allZero(reader, 2), "Growing particles unsupported");
    reader.skip(2);
    require(fx.interval > 0.0f && fx.lifeMax > 0.0f && fx.sizeMin >= 0.0f && fx.sizeMin <= fx.sizeMax,
            "Invalid emitter values");
}

MapFx readPart(EnvironmentLoad& load, ByteReader& reader, std::int32_t type) {
    MapFx fx;
    fx.type = type;
    require(readFloat(reader) == 0.0f, "Delayed map FX unsupported");
    const std::span<const std::uint8_t> version = reader.bytes(2);
    require(version[0] == kPartVersion[0] && version[1] == kPartVersion[1], "Unsupported map FX part version");
    require(readFloat(reader) == 0.0f, "Finite map FX life unsupported");
    require(reader.u8() == type, "FX type mismatch");
    require(sumOfSquares(reader, kBaseMotionFloats) == 0.0f, "Moving base map FX unsupported");
    require(reader.u8() == 0, "Ground FX unsupported");
    fx.origin = readV3(reader);
    const std::int32_t frames = qv::core::readCount(reader, kMaxFrames);
    fx.frameRate = readFloat(reader);
    const std::string_view name = reader.chars(kTextureNameBytes);
    const std::string baseName(name.substr(0, name.find('\0')));
    fx.srcBlend = std::int32_t(readU32(reader));
    fx.dstBlend = std::int32_t(readU32(reader));
    require(allZero(reader, 2), "Map FX fade unsupported");
    reader.skip(4);
    loadFrames(load, fx, baseName, frames);
    switch (type) {
        case MapFx::kBoard: readBoard(reader, fx); break;
        case MapFx::kEmitter: readEmitter(reader, fx); break;
        default: throw std::runtime_error("Unsupported map FX type");
    }
    return fx;
}

}  // namespace

std::int32_t readMapFxBundle(EnvironmentLoad& load, const std::string& path) {
    ByteReader reader(load.loader(path), path);
    const std::int32_t version = qv::core::readCount(reader, kMaxBundleVersion);
    require(version == kSmallBundle || version == kLargeBundle, "Unsupported map FX bundle");
    require(allZero(reader, 2), "Expected stationary persistent map FX");
    reader.skip(1);
    const int slots = version == kSmallBundle ? kSmallBundleSlots : kLargeBundleSlots;
    bool found = false;
    MapFx fx;
    for (int slot = 0; slot < slots; ++slot) {
        const std::int32_t type = qv::core::readCount(reader, kMaxPartType);
        if (type == 0) continue;
        require(!found, "Expected one part in map FX bundle");
        fx = readPart(load, reader, type);
        found = true;
    }
    reader.skip(1);
    if (version == kLargeBundle) reader.skip(kLargeBundleTail);
    reader.expectEnd();
    require(found, "Empty map FX");
    load.environment.effects.push_back(std::move(fx));
    return std::int32_t(load.environment.effects.size() - 1);
}

}  // namespace m3
