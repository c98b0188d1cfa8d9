#include "testing/gamedata/zone_objects.h"

#include <cmath>
#include <stdexcept>

#include "core/crypto/fnv1a.h"
#include "testing/gamedata/mini_world.h"
#include "testing/gamedata/seeded_random.h"

namespace qv::testing {
namespace {

constexpr const char* kTrunk = "object/vezezoz_trunk.m3pmesh";
constexpr const char* kLeaves = "object/vezezoz_leaves.m3pmesh";
constexpr const char* kRock = "object/vezezoz_rock.m3pmesh";
constexpr const char* kMill = "object/vezezoz_mill.m3pmesh";
constexpr const char* kChest = "misc/itembox_itembox.m3pmesh";
constexpr const char* kBark = "object/vezezoz_bark.dxt";
constexpr const char* kLeaf = "object/vezezoz_leaf.dxt";
constexpr const char* kRockTexture = "object/vezezoz_rock.dxt";
constexpr const char* kBadak = "object/badak_big2.dxt";
constexpr const char* kGlow = "fx/map/vezezoz_glow.bundle";
constexpr const char* kSpray = "fx/map/vezezoz_spray.bundle";
constexpr const char* kReplacementFolder = "live/pc-world-textures/v1/";

// A rectangle at height y, normal up, as two collision triangles.
void addFloor(std::vector<Vec3>& corners, float x0, float z0, float x1, float z1, float y) {
    corners.insert(corners.end(), {{x0, y, z0}, {x0, y, z1}, {x1, y, z0}, {x1, y, z0}, {x0, y, z1}, {x1, y, z1}});
}

// A wall in the plane x = const.
void addWall(std::vector<Vec3>& corners, float x, float z0, float z1, float y0, float y1) {
    corners.insert(corners.end(), {{x, y0, z0}, {x, y1, z0}, {x, y0, z1}, {x, y1, z0}, {x, y1, z1}, {x, y0, z1}});
}

OpdPartSpec part(const char* mesh, Vec3 pivot, std::vector<std::string> textures) {
    OpdPartSpec p;
    p.mesh = mesh;
    p.pivot = pivot;
    p.textures = std::move(textures);
    return p;
}

OpdShapeSpec shape(Vec3 at, std::vector<OpdPartSpec> parts, std::int32_t objectId = 0, std::int32_t kind = 0) {
    OpdShapeSpec s;
    s.transform.translation = at;
    s.parts = std::move(parts);
    s.attributes = {0, objectId, kind, 0, 0};
    return s;
}

void addCollision(ZoneObjects& zone) {
    const float g = zone.plateauHeight;
    std::vector<Vec3>& corners = zone.objects.header.corners;
    zone.bridgeX = 24, zone.bridgeZ = 18, zone.deckHeight = g + 3.0f;
    addFloor(corners, 16, 14, 32, 22, zone.deckHeight);
    zone.wallX = 50, zone.wallZ = 30;
    addWall(corners, zone.wallX, 8, 40, g - 1.0f, g + 4.0f);
    zone.buildingX = 62, zone.buildingZ = 56, zone.lowerFloor = g + 0.4f, zone.roof = g + 6.4f;
    for (float floor : {zone.lowerFloor, g + 3.4f, zone.roof}) addFloor(corners, 56, 50, 68, 62, floor);
}

// Eight shapes, ten parts, six mesh paths (one of them missing) and seven
// batches: the tree's trunk and leaves (a billboard), three shapes on one
// rock batch (one with an object id), the gate's chest (no texture), an
// event door with its own slot, an animated mill and the badak shape.
void addShapes(ZoneObjects& zone) {
    const float g = zone.plateauHeight;
    OpdShapeSpec tree = shape({20, g, 60}, {part(kTrunk, {}, {kBark}), part(kLeaves, {0, 4, 0}, {kLeaf})});
    tree.parts[1].renderFlags = 0x8;
    OpdShapeSpec door = shape({60, g, 40}, {part(kRock, {}, {kRockTexture})}, 7, 2);
    OpdShapeSpec mill = shape({40, g, 70}, {part(kMill, {0, 2, 0}, {kLeaf})});
    mill.transform.rotationKeys.keys = {{0, 0, 0, 1}, {0, 0.7071068f, 0, 0.7071068f}, {0, 1, 0, 0}};
    mill.transform.rotationKeys.keysPerSecond = 2;
    zone.objects.shapes = {
        tree,
        shape({30, g, 44}, {part(kRock, {}, {kRockTexture})}),
        shape({36, g, 46}, {part(kRock, {}, {kRockTexture})}),
        shape({44, g, 66}, {part(zone.missingMesh.c_str(), {}, {kRockTexture}), part(kChest, {1, 0, 0}, {})}),
        door,
        mill,
        shape({26, g, 30}, {part(kTrunk, {}, {kBadak})}),
        shape({34, g, 42}, {part(kRock, {}, {kRockTexture})}, 12),
    };
    zone.shapes = 8;
    zone.parts = 10;
    zone.meshCount = 6;
    zone.batches = 7;
}

void addWater(ZoneObjects& zone) {
    const float g = zone.plateauHeight;
    RiverSpec river;
    river.vertices = waterGrid(3, 4, {10, g + 0.5f, 76}, 3);
    river.texture = "vezezoz_water.dxt";
    river.extras = {"current", std::string(80, '\x11')};
    PondSpec pond;
    pond.vertices = waterGrid(4, 3, {40, g + 0.8f, 20}, 2);
    pond.width = 3;
    pond.texture = "vezezoz_pond.dxt";
    zone.texturePaths.push_back("misc/river/" + river.texture);
    zone.texturePaths.push_back("misc/river/" + pond.texture);
    zone.water.rivers = {river};
    zone.water.ponds = {pond};
    zone.water.riverExtras = 1;
    zone.water.maskedCounts = true;
    zone.riverVertices = 36;  // 2 x 3 cells of six
    zone.pondVertices = 36;   // 3 x 2 cells of six
}

void addEffects(ZoneObjects& zone) {
    MapFxBundleSpec glow;
    glow.parts[2].textureBase = "fx/map/vezezoz_glow_";
    glow.parts[2].frameCount = 2;
    glow.parts[2].quadCount = 2;
    glow.parts[2].origin = {0, 3, 0};
    MapFxBundleSpec spray;
    spray.version = 2;
    MapFxPartSpec emitter;
    emitter.type = 1;
    emitter.textureBase = "fx/map/vezezoz_spray_";
    emitter.particleCount = 24;
    emitter.spawnCount = 3;
    emitter.interval = 0.2f;
    emitter.colours = {0xffffffffu, 0x0040a0ffu};
    emitter.gravity = 2;
    spray.parts[9] = emitter;
    zone.bundles = {{kGlow, glow}, {kSpray, spray}};
    for (const char* path : {"fx/map/vezezoz_glow_0000.dxt", "fx/map/vezezoz_glow_0001.dxt",
                             "fx/map/vezezoz_spray_0000.dxt"}) {
        zone.texturePaths.push_back(path);
    }
    zone.placements.records.resize(std::size_t(zone.shapes));
    zone.placements.records[0] = {kGlow, {0, 1, 0}, {0, 0, 0, 1}, 1.5f};
    zone.placements.records[3] = {kSpray, {0.5f, 0, 0}, {0, 0, 0, 1}, 1.0f};
    zone.placements.records[5] = {kGlow, {0, 6, 0}, {0, 0.3826834f, 0, 0.9238795f}, 2.0f};
}

void addFlags(ZoneObjects& zone) {
    zone.flags.entries = clanFlagAnchors({100, zone.plateauHeight, 200});
    FlagEntrySpec sign;
    sign.name = "sign";
    zone.flags.entries.insert(zone.flags.entries.begin() + 3, sign);
    FlagEntrySpec numbered;
    numbered.name = "11";
    zone.flags.entries.push_back(numbered);
}

}  // namespace

ZoneObjects vezezozObjects(float plateauHeight, std::uint32_t seed) {
    ZoneObjects zone;
    zone.map = "vezezoz";
    zone.plateauHeight = plateauHeight;
    zone.missingMesh = "object/obj_el_transgate03_brok01_body.m3pmesh";
    zone.objects.header.name = "vezezoz";
    zone.objects.header.width = 512;
    zone.objects.header.length = 512;
    zone.objects.maskedShapeCount = true;
    zone.objects.trailer = "vezezoz";
    addCollision(zone);
    zone.meshes = {{kTrunk, gridMesh(4, 8, 2.0f)},
                   {kLeaves, gridMesh(3, 6, 3.0f)},
                   {kRock, gridMesh(8, 20, 1.5f)},
                   {kMill, gridMesh(5, 10, 4.0f)}};
    zone.texturePaths = {kBark, kLeaf, kRockTexture, kBadak};
    SeededRandom random(seed);
    zone.replacementPayload = "DDS " + random.bytes(124);
    addShapes(zone);
    addWater(zone);
    addEffects(zone);
    addFlags(zone);
    return zone;
}

void addZoneObjectFiles(DataFiles& files, const MiniWorld& world, const ZoneObjects& zone) {
    const std::string prefix = "zones/" + zone.map;
    files[prefix + ".opd"] = writeOpd(zone.objects);
    files[prefix + ".opdsub"] = writeOpdSub(zone.placements);
    files[prefix + ".flag"] = writeFlagList(zone.flags);
    for (const auto& [path, bundle] : zone.bundles) files[path] = writeMapFxBundle(bundle);
    // The first object texture has a replacement made from its bytes.
    const std::string& replaced = zone.texturePaths.front();
    const std::string bytes = textureFileBytes(world, textureAt(world, replaced));
    const std::uint32_t digest = core::fnv1a32(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    files[std::string(kReplacementFolder) + "index.tsv"] = writeWorldTextureIndex({{replaced, digest}});
    files[std::string(kReplacementFolder) + replaced + ".dds"] = zone.replacementPayload;
}

}  // namespace qv::testing
