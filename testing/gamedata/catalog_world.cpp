#include "testing/gamedata/catalog_world.h"

#include <cmath>

#include "testing/gamedata/mini_world.h"
#include "testing/gamedata/npc_models.h"
#include "testing/gamedata/zone_objects.h"
#include "testing/gamedata/scene_catalog_files.h"
#include "testing/gamedata/seeded_random.h"
#include "testing/gamedata/sky_files.h"

namespace qv::testing {
namespace {

// A gradient image with a seeded tint: every texel differs from its
// neighbours, so a wrong row or column shows.
RgbaImage skyImage(int width, int height, SeededRandom& random) {
    RgbaImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(std::size_t(width * height * 4));
    const std::uint8_t tint = random.byte();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setTexel(x, y, {std::uint8_t(x * 255 / width), std::uint8_t(y * 255 / height), tint,
                                  std::uint8_t(128 + x + y)});
        }
    }
    return image;
}

render::SkySchedule skySchedule(const std::vector<MapDescription>& maps) {
    render::SkySchedule sky;
    for (const MapDescription& map : maps) {
        for (int zone : map.zones) sky.zones[zone] = map.name + "-day";
        sky.skies[map.name + "-day"] = {1,
                                        {{0, 0, 0x203050, 0x6080c0, 1.0f},
                                         {0, 43200, 0x4070d0, 0xa0c0f0, 2.5f},
                                         {2, 64800, 0xff8040, 0x402010, 0.5f}}};
    }
    return sky;
}

m3::SkillFxEntry effect(std::int32_t id, std::vector<std::string> textures, float kind) {
    m3::SkillFxEntry entry;
    entry.id = id;
    entry.textures = std::move(textures);
    entry.params[0] = kind;
    entry.params[2] = 1.5f;
    entry.params[11] = entry.params[12] = 1.0f;
    return entry;
}

m3::MeshFxEntry meshEffect(std::int32_t id, std::string source) {
    m3::MeshFxEntry entry;
    entry.id = id;
    entry.params[2] = 2.0f;
    entry.source = std::move(source);
    return entry;
}

// A flat ring of `segments` triangles around the origin, each triangle's
// corners in counter-clockwise order seen from above.
SourceFxMeshSpec ringMesh(int segments, float radius) {
    std::vector<MeshVertexSpec> corners;
    for (int i = 0; i < segments; ++i) {
        const float a0 = 6.2831853f * float(i) / float(segments);
        const float a1 = 6.2831853f * float(i + 1) / float(segments);
        MeshVertexSpec centre, first, second;
        first.position = {radius * std::cos(a0), 0.0f, radius * std::sin(a0)};
        first.u = 1.0f;
        second.position = {radius * std::cos(a1), 0.0f, radius * std::sin(a1)};
        second.u = 1.0f;
        second.v = 1.0f;
        corners.insert(corners.end(), {centre, second, first});
    }
    SourceFxMeshSpec mesh;
    mesh.transform.name = "ring";
    mesh.parts = {sourceFxPart({0, 0.1f, 0}, corners)};
    mesh.parts[0].names = {"ring"};
    return mesh;
}

SkillFxFiles skillEffects() {
    SkillFxFiles fx;
    fx.effects = {effect(10041, {"fx/weapon/glow.dxt"}, 2), effect(32162, {"fx/marker/target.dxt"}, 2),
                  effect(3204502, {"fx/marker/head.dxt"}, 2), effect(700010, {"fx/glow/basic.dxt"}, 1),
                  effect(800054, {"fx/particle/sandwind.dxt"}, 1)};
    fx.effects[3].params[4] = 3;  // the basic glow variant's parameters
    fx.effects[3].params[5] = 2;
    fx.effects[1].atlasColumns = 2;
    fx.effects[1].atlasRows = 2;
    fx.effects[1].atlasFrames = 4;
    fx.effects[2].style = 5;
    fx.meshEffects = {meshEffect(3100000, "fx/mesh/marker.fxm"), meshEffect(10041, "fx/mesh/ring.fxm")};
    m3::SourceParticle sand;
    sand.integer(0) = 800054;
    sand.integer(1) = 400;
    sand.integer(2) = 40;
    sand.real(5) = 10.0f;
    sand.real(6) = 1.0f;
    sand.source = "fx/mesh/ring.fxm";
    sand.colours = {0xffe0c080u, 0x80a06040u};
    fx.particles = {sand};
    fx.boards = {{800054, {1, 1, 0.5f, 0.5f}}};
    fx.partMotions = {{3100000, {0, 0.5f, 0, 0, 1, 0, 0, 1}}};
    fx.groundBoards = {{32162, {2.0f, 2.0f}}};
    return fx;
}

// The rank monuments' effects: one per nation and rank (800066 + slot).
SkillFxFiles indicatorEffects() {
    SkillFxFiles fx;
    for (int slot = 0; slot < 6; ++slot) {
        fx.effects.push_back(effect(800066 + slot, {"live/world-indicators/rank-" + std::to_string(slot) + ".dxt"}, 2));
    }
    fx.meshEffects = {meshEffect(800066, "live/world-indicators/plinth-ring.fxm")};
    return fx;
}

// The merchant props: counters of one part and the buyer stand of two, all
// on the loot chest's mesh.
std::map<std::string, OpdSpec> merchantProps() {
    OpdPartSpec part;
    part.mesh = "misc/itembox_itembox.m3pmesh";
    part.textures = {"misc/itembox.dxt"};
    OpdShapeSpec counter;
    counter.parts = {part};
    OpdShapeSpec green = counter;
    green.parts[0].pivot = {0, 0, 1};
    OpdShapeSpec buyer = counter;
    OpdPartSpec stand = part;
    stand.pivot = {2, 0, 0};
    stand.material[0] = 0.5f;
    stand.textures = {"object/vezezoz_bark.dxt"};
    buyer.parts.push_back(stand);
    std::map<std::string, OpdSpec> props;
    for (auto [path, shape] : {std::pair{"live/merchant/obj_counter.opd", counter},
                               {"live/merchant/obj_counter_g.opd", green}, {"live/merchant/buyer.opd", buyer}}) {
        OpdSpec& file = props[path];
        file.header.name = "merchant";
        file.shapes = {shape};
    }
    return props;
}

// The shapes of the "vezezoz" objects the monuments stand on: the static
// ones, leaving out the event door (4) and the animated mill (5).
constexpr int kPlatformShapes[] = {0, 1, 2, 3, 6, 7};

}  // namespace

CatalogWorld catalogWorld(const std::vector<MapDescription>& maps, std::uint32_t seed) {
    SeededRandom random(seed ^ 0x5ca7a106u);
    CatalogWorld world;
    world.sky = skySchedule(maps);
    for (std::size_t slot = 0; slot < world.skyTextures.size(); ++slot) {
        const int side = slot == 2 ? 32 : 8 + 4 * int(slot);
        world.skyTextures[slot] = skyImage(side, side / 2 + 1, random);
    }
    world.skillFx = skillEffects();
    world.indicatorFx = indicatorEffects();
    world.sourceMeshes = {{"fx/mesh/marker.fxm", ringMesh(6, 0.5f)},
                          {"fx/mesh/ring.fxm", ringMesh(12, 1.5f)},
                          {"live/world-indicators/plinth-ring.fxm", ringMesh(8, 3.0f)}};
    world.npcModels = {9000, 9001, -3};
    world.npcPlugs = {{9000, 0, 0, 3, 7, "item/npc_sword.m3cplug"},
                      {9000, 0, 0, 4, 8, "item/npc_shield.m3cplug"},
                      {9000, 12, 0, 3, 9, "item/npc_banner.m3cplug"}};
    world.weaponFxItems = {{120010, 10041}, {120020, 10041}};
    world.npcFx = {{9000, 800054, 0, {0, 1.5f, 0}, {0, 1, 0}, 1.0f}, {9001, 10041, 2, {0, 0, 0}, {1, 0, 0}, 0.5f}};
    world.merchantProps = merchantProps();
    return world;
}

void dressZoneObjects(CatalogWorld& catalogs, const ZoneObjects& zone) {
    if (zone.map != "vezezoz") return;
    catalogs.monuments.clear();
    for (int slot = 0; slot < 6; ++slot) {
        const Vec3& at = zone.objects.shapes.at(std::size_t(kPlatformShapes[slot])).transform.translation;
        MonumentLine line;
        line.nation = 1 + slot / 3;
        line.rank = 1 + slot % 3;
        line.x = at[0];
        line.z = at[2];
        line.yaw = 60.0f * float(slot);
        line.figureHeight = at[1] + 2.5f;
        line.scale = 1.0f;
        line.shape = kPlatformShapes[slot];
        line.y = at[1];
        catalogs.monuments.push_back(line);
    }
    // A glow over the tree, each first-rank monument's own effect (which the
    // monument shows itself, so the placement is dropped), and a row of a
    // map the world does not have (the other map's zones load without one).
    catalogs.mapFx = {{"vezezoz", 0, 700010, {0, 5, 0}, {0, 0, 0, 1}, 1.5f},
                      {"vezezoz", kPlatformShapes[0], 800067, {0, 1, 0}, {0, 0, 0, 1}, 1.0f},
                      {"vezezoz", 1, 800054, {0.5f, 0, 0}, {0, 0.38268343f, 0, 0.92387953f}, 2.0f},
                      {"old_zevad", 40, 700010, {0, 0, 0}, {0, 0, 0, 1}, 1.0f}};
}

void addCatalogFiles(DataFiles& files, const CatalogWorld& catalogs) {
    files[kSkySchedulePath] = writeSkySchedule(catalogs.sky);
    for (std::size_t slot = 0; slot < catalogs.skyTextures.size(); ++slot) {
        files[skyTexturePath(render::kSkyTextureNames[slot])] = writeSkyTexture(catalogs.skyTextures[slot]);
    }
    for (auto& [path, bytes] : writeSkillFxFiles(catalogs.skillFx, kSkillFxFolder)) files[path] = std::move(bytes);
    for (auto& [path, bytes] : writeSkillFxFiles(catalogs.indicatorFx, kIndicatorFxFolder)) {
        files[path] = std::move(bytes);
    }
    for (const SourceFxMeshFile& mesh : catalogs.sourceMeshes) files[mesh.path] = writeSourceFxMesh(mesh.mesh);
    files[kNpcModelsPath] = writeNpcModels(catalogs.npcModels);
    files[kNpcPlugsPath] = writeNpcPlugs(catalogs.npcPlugs);
    for (std::int32_t model : catalogs.npcModels) {
        std::vector<render::NpcPlugEntry> plugs;
        for (const render::NpcPlugEntry& plug : catalogs.npcPlugs) {
            if (plug.model == model) plugs.push_back(plug);
        }
        putNpcModel(files, model, plugs);
    }
    files[kWeaponFxItemsPath] = writeWeaponFxItems(catalogs.weaponFxItems);
    files[kNpcFxPath] = writeNpcFx(catalogs.npcFx);
    files[kMapFxPath] = writeMapFx(catalogs.mapFx);
    if (!catalogs.monuments.empty()) files[kMonumentLayoutPath] = writeMonumentLayout(catalogs.monuments, true);
    for (const auto& [path, spec] : catalogs.merchantProps) files[path] = writeOpd(spec);
}

}  // namespace qv::testing
