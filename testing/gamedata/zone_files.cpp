#include "testing/gamedata/zone_files.h"

#include <algorithm>

#include "render/formats/format_settings.h"

namespace qv::testing {
namespace {

constexpr std::size_t kFlagNameBytes = 80;
constexpr std::size_t kTextureNameBytes = 260;

void writeBoard(ByteWriter& out, const MapFxPartSpec& part) {
    out.count(part.quadCount).f32(part.width).f32(part.height).u8(part.loop).f32(part.cameraOffset);
    out.u8(part.faceCamera).floats(part.scaleAnimation).floats(part.matrix).u8(part.rotation).u8(0x3c);
}

void writeEmitter(ByteWriter& out, const MapFxPartSpec& part) {
    out.count(part.particleCount).f32(part.sizeMin).f32(part.sizeMax).f32(part.lifeMin).f32(part.lifeMax);
    out.floats(part.boxMin).floats(part.boxMax).f32(part.interval).count(part.spawnCount).count(part.emitterKind);
    out.floats(part.target).floats(part.target2).f32(part.speed).f32(part.speed2).f32(0.25f).f32(part.gravity);
    const bool colours = part.colourFlag || !part.colours.empty();
    out.u8(colours ? 1 : 0);
    if (colours) {
        out.count(std::int32_t(part.colours.size()));
        for (std::uint32_t colour : part.colours) out.u32(colour);
    }
    out.u8(part.meshFlag).f32(part.spin).floats(part.growth).u16(0x7e7e);
}

void writeMapFxPart(ByteWriter& out, const MapFxPartSpec& part) {
    out.count(part.type).f32(part.delay).u8(part.partVersion[0]).u8(part.partVersion[1]).f32(part.life);
    out.u8(part.typeAgain.value_or(std::uint8_t(part.type))).floats(part.baseMotion).u8(part.ground);
    out.floats(part.origin).count(part.frameCount).f32(part.frameRate);
    std::string name = part.textureBase;
    name.resize(kTextureNameBytes, '\0');
    out.append(name).u32(part.srcBlend).u32(part.dstBlend).floats(part.fade).u32(0x11223344u);
    if (part.type == 2) writeBoard(out, part);
    if (part.type == 1) writeEmitter(out, part);
}

void writeWaterVertices(ByteWriter& out, const std::vector<WaterVertexSpec>& vertices) {
    for (const WaterVertexSpec& v : vertices) {
        out.floats(v.position).floats({0.5f, -0.5f, 2.0f}).u32(v.colour).f32(v.u).f32(v.v).floats({7.0f, -7.0f});
    }
}

void writeExtras(ByteWriter& out, std::int32_t flag, const WaterExtrasSpec& extras) {
    if (flag > 0) out.string(extras.name).append(extras.bytes);
}

}  // namespace

std::string writeWaterSection(const WaterSectionSpec& spec) {
    const std::shared_ptr<const m3::FormatSettings> settings = m3::formatSettings();
    const auto count = [&](std::uint32_t value) { return spec.maskedCounts ? maskCount(value, *settings) : value; };
    ByteWriter out;
    out.count(spec.lights);
    if (spec.layoutA) out.string(spec.riverSection).count(spec.riverExtras);
    out.u32(count(spec.riverCount.value_or(std::uint32_t(spec.rivers.size()))));
    for (const RiverSpec& river : spec.rivers) {
        const auto vertices = std::int32_t(river.vertices.size());
        out.count(vertices);
        writeWaterVertices(out, river.vertices);
        out.count(river.indexCount.value_or(vertices == 0 ? 0 : 18 * (vertices / 4) - 18)).string(river.texture);
        writeExtras(out, spec.layoutA ? spec.riverExtras : 0, river.extras);
    }
    if (spec.layoutA) out.string(spec.pondSection).count(spec.pondExtras);
    out.u32(count(spec.pondCount.value_or(std::uint32_t(spec.ponds.size()))));
    for (const PondSpec& pond : spec.ponds) {
        const auto vertices = std::int32_t(pond.vertices.size());
        out.count(vertices).count(pond.width).string(pond.texture);
        writeWaterVertices(out, pond.vertices);
        const std::int32_t rows = pond.width == 0 ? 0 : vertices / pond.width;
        out.f32(pond.level).count(pond.triangleCount.value_or((rows * 2 - 2) * (pond.width - 1)));
        writeExtras(out, spec.layoutA ? spec.pondExtras : 0, pond.extras);
    }
    return out.append(spec.tail).take();
}

std::vector<WaterVertexSpec> waterGrid(int rows, int columns, Vec3 origin, float spacing) {
    std::vector<WaterVertexSpec> vertices;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            WaterVertexSpec v;
            v.position = {origin[0] + spacing * float(r), origin[1], origin[2] + spacing * float(c)};
            v.u = float(c);
            v.v = float(r);
            v.colour = 0x80000000u | std::uint32_t(r * 16) << 16 | std::uint32_t(c * 16) << 8 | 0xffu;
            vertices.push_back(v);
        }
    }
    return vertices;
}

std::string writeOpdSub(const OpdSubSpec& spec) {
    ByteWriter out;
    out.count(spec.reserved).count(spec.recordCount.value_or(std::int32_t(spec.records.size())));
    for (const PlacementSpec& record : spec.records) {
        out.string(record.effect);
        if (record.effect.empty()) continue;
        out.floats(record.offset).floats(record.rotation).f32(record.scale);
    }
    return out.append(spec.tail).take();
}

std::string writeMapFxBundle(const MapFxBundleSpec& spec) {
    ByteWriter out;
    out.count(spec.version).floats(spec.base).u8(0x42);
    const int slots = spec.version == 2 ? 16 : 26;
    for (int slot = 0; slot < slots; ++slot) {
        const auto part = spec.parts.find(slot);
        if (part == spec.parts.end()) {
            out.count(0);
        } else {
            writeMapFxPart(out, part->second);
        }
    }
    out.u8(0x24);
    if (spec.version == 3) out.append("tail!");
    return out.append(spec.tail).take();
}

std::string writeFlagList(const FlagListSpec& spec) {
    ByteWriter out;
    out.u32(spec.version).count(spec.entryCount.value_or(std::int32_t(spec.entries.size())));
    for (const FlagEntrySpec& entry : spec.entries) {
        std::string name = entry.name.substr(0, kFlagNameBytes);
        name.resize(kFlagNameBytes, '\0');
        out.append(name).u32(0xa5a5a5a5u);
        out.floats(entry.position).floats(entry.rotation).floats(entry.scale).zeros(12);
        out.u32(entry.extraLength.value_or(std::uint32_t(entry.extra.size()))).append(entry.extra).u32(0x5a5a5a5au);
    }
    return out.append(spec.tail).take();
}

std::vector<FlagEntrySpec> clanFlagAnchors(Vec3 first) {
    std::vector<FlagEntrySpec> anchors;
    for (int k = 1; k <= 10; ++k) {
        FlagEntrySpec anchor;
        anchor.name = std::to_string(k);
        anchor.position = {first[0] + 20.0f * float(k - 1), first[1], first[2]};
        anchor.scale = {1.0f, 1.0f + 0.1f * float(k), 2.0f};
        anchors.push_back(anchor);
    }
    return anchors;
}

}  // namespace qv::testing
