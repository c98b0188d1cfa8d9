#include "testing/gamedata/actor_world.h"

#include <cstdio>

#include "testing/gamedata/seeded_random.h"

namespace qv::testing {
namespace {

std::array<std::uint8_t, 4> colourFrom(SeededRandom& random) {
    return {random.byte(), random.byte(), random.byte(), 255};
}

PartFile racePart(int race, const std::string& name, Vec3 low, Vec3 high, std::vector<std::uint32_t> joints,
                  int influences, SeededRandom& random) {
    return boxPart("chr/race-" + std::to_string(race) + "/" + name + ".m3cpart", low, high, joints, influences,
                   colourFrom(random));
}

PartFile itemPart(const std::string& name, Vec3 low, Vec3 high, std::vector<std::uint32_t> joints, int influences,
                  SeededRandom& random) {
    return boxPart("item/" + name + ".m3cpart", low, high, joints, influences, colourFrom(random));
}

RaceActors raceActors(int race, SeededRandom& random) {
    RaceActors actors;
    actors.race = race;
    const std::string folder = "chr/race-" + std::to_string(race);
    std::vector<PartFile> parts = {
        racePart(race, "body_upper", {-0.3f, 1.0f, -0.2f}, {0.3f, 1.6f, 0.2f}, {4, 5, 6, 7}, 4, random),
        racePart(race, "body_lower", {-0.25f, 0.4f, -0.2f}, {0.25f, 1.0f, 0.2f}, {1, 2, 3}, 3, random),
        racePart(race, "body_hands", {0.6f, 1.3f, -0.1f}, {0.9f, 1.5f, 0.1f}, {21, 22}, 2, random),
        racePart(race, "body_feet", {-0.2f, 0.0f, -0.2f}, {0.2f, 0.2f, 0.3f}, {1}, 1, random),
        racePart(race, "head_face01", {-0.15f, 1.6f, -0.15f}, {0.15f, 1.9f, 0.15f}, {15}, 1, random),
        racePart(race, "head_hair01", {-0.16f, 1.85f, -0.16f}, {0.16f, 2.0f, 0.16f}, {15, 14}, 2, random),
    };
    actors.body = characterOf("live/race-" + std::to_string(race) + ".m3chr", folder + "/body", playerRig(),
                              std::move(parts), "race-" + std::to_string(race));
    // The reader gives race bodies on the player rig their ranges whatever the file says.
    actors.body.character.jointRanges = {0, 0, 0, 0};
    actors.variants = {
        racePart(race, "head_face02", {-0.15f, 1.6f, -0.15f}, {0.15f, 1.92f, 0.15f}, {15}, 1, random),
        racePart(race, "head_face03", {-0.15f, 1.6f, -0.15f}, {0.15f, 1.94f, 0.15f}, {15}, 1, random),
        racePart(race, "head_hair02", {-0.17f, 1.85f, -0.17f}, {0.17f, 2.05f, 0.17f}, {15, 14}, 2, random),
    };
    // The commander stands taller than the race body.
    actors.commander = characterOf(
        "live/commander-race-" + std::to_string(race) + ".m3chr", folder + "/commander", playerRig(),
        {racePart(race, "commander_coat", {-0.5f, 0.0f, -0.4f}, {0.5f, 2.6f, 0.4f}, {1, 2, 4, 5}, 4, random)},
        "commander-" + std::to_string(race));
    return actors;
}

CharacterFiles npcModel(std::int32_t model, JointSpec rig, Vec3 high, SeededRandom& random) {
    const std::string name = "npc-" + std::to_string(model);
    return characterOf(
        "live/" + name + ".m3chr", "chr/" + name + "/model", std::move(rig),
        {boxPart("chr/" + name + "/robe.m3cpart", {-0.4f, 0.0f, -0.3f}, high, {1, 2}, 2, colourFrom(random))}, name);
}

ProgressiveMesh blade() {
    std::vector<MeshVertexSpec> vertices(4);
    vertices[0].position = {0, 0, 0};
    vertices[1].position = {0.05f, 0.9f, 0};
    vertices[2].position = {-0.05f, 0.9f, 0};
    vertices[3].position = {0, 1.0f, 0};
    for (std::size_t i = 0; i < vertices.size(); ++i) vertices[i].u = float(i) / 3.0f;
    return progressiveMesh(vertices, {0, 1, 2, 2, 1, 3}, 4);
}

PlugSpec plugOn(const std::string& mesh) {
    PlugSpec plug;
    plug.name = mesh;
    plug.meshPath = mesh;
    return plug;
}

std::string formatted(const char* format, int value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

void addEquipment(ActorWorld& world, const std::vector<int>& races) {
    EquipmentFiles& files = world.equipment;
    const struct Row {
        std::uint32_t item;
        std::int32_t slot;
        std::int32_t bone;
        const char* part;
        const char* path;
    } rows[] = {
        {160000, 1, -1, "helmet", "item/helmet_160.m3cpart"},
        {180000, 2, -1, "necklace", "item/necklace_180.m3cpart"},
        {120000, 4, -1, "upper", "item/upper_120.m3cpart"},
        {120005, 4, -1, "upper", "item/upper_120_5.m3cpart"},
        {190000, 5, -1, "shoulder", "item/shoulder_190.m3cpart"},
        {130000, 10, -1, "lower", "item/lower_130.m3cpart"},
        {140000, 12, -1, "hands", "item/hands_140.m3cpart"},
        {150000, 13, -1, "feet", "item/feet_150.m3cpart"},
        {505000, 6, 19, "sword", "item/sword_505.m3cplug"},
        {310000, 8, 20, "shield", "item/shield_310.m3cplug"},
    };
    std::vector<int> keyed = races;
    keyed.insert(keyed.end(), {12, 13});  // the uniform forms take their weapons as races 12 and 13
    for (int race : keyed) {
        for (const Row& row : rows) files.equipment.push_back({row.item, race, row.slot, row.bone, row.part, row.path});
        AnimatedRecipeRow recipe{505001, race, 6, 19, "swing"};
        recipe.transform[13] = 0.1f;
        files.recipes.push_back(recipe);
        files.bindings.push_back({{505001, race, 6, 19, "sword", "item/sword_505_anim.m3cplug"}, "swing"});
        files.hulls.push_back({505001, race, 6, 19, "swing", "live/animated-weapon-fx-hulls/sword_505.m3pmesh"});
        files.requirements.push_back({120005, race, 4, "upper", "item/upper_120_5.m3cpart"});
    }
    files.robes = {200000};
    files.weapons = {{505000, 1, 2, 60}, {310000, 0, 0, 80}};
    files.rebirth = {{120005, 12}, {505000, 3}};
    for (const Row& row : rows) world.outfit[std::size_t(row.slot)] = row.item;
    world.outfit[4] = 120005;
}

void addEquipmentFiles(ActorWorld& world, SeededRandom& random) {
    world.equipmentParts = {
        itemPart("helmet_160", {-0.18f, 1.82f, -0.18f}, {0.18f, 2.1f, 0.18f}, {15}, 1, random),
        itemPart("necklace_180", {-0.1f, 1.5f, -0.12f}, {0.1f, 1.6f, 0.16f}, {14}, 1, random),
        itemPart("upper_120", {-0.32f, 1.0f, -0.22f}, {0.32f, 1.62f, 0.22f}, {4, 5, 6, 7}, 4, random),
        itemPart("upper_120_5", {-0.33f, 1.0f, -0.23f}, {0.33f, 1.63f, 0.23f}, {4, 5, 6, 7}, 4, random),
        itemPart("shoulder_190", {-0.4f, 1.5f, -0.2f}, {0.4f, 1.65f, 0.2f}, {13, 16}, 2, random),
        itemPart("lower_130", {-0.27f, 0.4f, -0.21f}, {0.27f, 1.02f, 0.21f}, {1, 2, 3}, 3, random),
        itemPart("hands_140", {0.6f, 1.3f, -0.12f}, {0.92f, 1.52f, 0.12f}, {21, 22}, 2, random),
        itemPart("feet_150", {-0.22f, 0.0f, -0.22f}, {0.22f, 0.22f, 0.32f}, {1}, 1, random),
    };
    world.plugMeshes["item/blade.m3pmesh"] = blade();
    world.plugMeshes["item/board.m3pmesh"] = gridMesh(2, 9, 0.5f);
    world.plugMeshes["item/ornament.m3pmesh"] = gridMesh(1, 4, 0.2f);
    world.plugMeshes["live/animated-weapon-fx-hulls/sword_505.m3pmesh"] = blade();
    PlugSpec sword = plugOn("item/blade.m3pmesh");
    sword.metadataCount = 0;
    sword.hullFlag = 1;
    sword.hullMesh = writePmesh(blade().spec);
    world.plugs["item/sword_505.m3cplug"] = sword;
    world.plugs["item/sword_505_anim.m3cplug"] = plugOn("item/blade.m3pmesh");
    world.plugs["item/shield_310.m3cplug"] = plugOn("item/board.m3pmesh");
}

void addClanAddons(ActorWorld& world, const std::vector<int>& races) {
    PlugSpec ornament = plugOn("item/ornament.m3pmesh");
    ornament.joint = 14;
    ornament.offset = {0, 0, -0.25f};
    for (int race : races) {
        for (int grade = 1; grade <= 5; ++grade) {
            world.plugs["item/clanaddon_" + formatted("%03d", race) + "_" + std::to_string(grade) + ".m3cplug"] =
                ornament;
        }
    }
}

void addCapes(ActorWorld& world, const std::vector<int>& races, SeededRandom& random) {
    CapeFiles& capes = world.capes;
    world.capeCode = 1203;  // kind 3: the race-model plug, colour 03, pattern 12
    world.plainCapeCode = 7;
    world.capeTint = {200, 128, 64};
    capes.types = {{7, 1}, {1203, 3}};
    PlugSpec cloak;
    cloak.joint = 13;
    cloak.offset = {0, 1.55f, -0.25f};
    cloak.meshPath = "item/cloak_mesh.m3cmesh";
    for (int race : races) {
        for (int model : {race, race + 100}) {
            const std::string plug = formatted("item/cloak_%03d.m3cplug", model);
            capes.plugs[plug] = cloak;
            capes.listed.push_back(plug);
        }
    }
    capes.meshes["item/cloak_mesh.m3cmesh"] = hangingCape(4, 0.8f, 1.2f);
    capes.textures["item/cloak_c_03.dxt"] = exactImage(8, 8, ntf::kA8R8G8B8, random);
    capes.textures["item/cloak_c_07.dxt"] = exactImage(8, 8, ntf::kA8R8G8B8, random);
    capes.textures["item/cloak_m_12.dxt"] = exactImage(4, 4, ntf::kA8R8G8B8, random);
    for (const auto& [path, image] : capes.textures) capes.listed.push_back(path);
}

}  // namespace

ActorWorld actorWorld(const std::vector<int>& races, SeededRandom& random) {
    ActorWorld world;
    for (int race : races) world.races.push_back(raceActors(race, random));
    world.npcModels.push_back(npcModel(kDisguiseModel, playerRig(), {0.4f, 1.9f, 0.3f}, random));
    world.npcModels.push_back(npcModel(kUniformModel, playerRig(), {0.4f, 2.2f, 0.3f}, random));
    world.npcModels.push_back(npcModel(kTransformationModel, jointChain(3, {0, 0.5f, 0}), {0.4f, 0.9f, 0.3f}, random));
    addEquipment(world, races);
    addEquipmentFiles(world, random);
    addClanAddons(world, races);
    addCapes(world, races, random);
    return world;
}

void putActorFiles(DataFiles& files, const ActorWorld& actors) {
    for (const RaceActors& race : actors.races) {
        putCharacter(files, race.body);
        putCharacter(files, race.commander);
        for (const PartFile& variant : race.variants) putPart(files, variant);
    }
    for (const CharacterFiles& model : actors.npcModels) putCharacter(files, model);
    for (const PartFile& part : actors.equipmentParts) putPart(files, part);
    for (const auto& [path, plug] : actors.plugs) files[path] = writePlug(plug);
    for (const auto& [path, mesh] : actors.plugMeshes) files[path] = writePmesh(mesh.spec);
    for (auto& [path, text] : equipmentCatalogFiles(actors.equipment)) files[path] = std::move(text);
    for (auto& [path, bytes] : capeCatalogFiles(actors.capes)) files[path] = std::move(bytes);
}

}  // namespace qv::testing
