#include "testing/gamedata/mini_world.h"

#include <stdexcept>

#include "assets/quests/quest_catalog.h"
#include "testing/fixtures/combat_tables.h"
#include "testing/fixtures/quest_files.h"
#include "testing/fixtures/skill_tables.h"
#include "testing/gamedata/seeded_random.h"

namespace qv::testing {
namespace {

AssetKeyBytes drawKey(SeededRandom& random) {
    AssetKeyBytes key{};
    for (auto& byte : key) byte = random.byte();
    return key;
}

DataFiles worldTables() {
    DataFiles files = combatCatalogFiles();
    SkillPresentationFixtureRow skill;
    files[skillPresentationPath()] = skillPresentationTable({skill});
    files[skillPresentationIconPath(skill.iconId)] = webpContainerBytes();
    files[core::kNewQuestsPath] = questFileJson({questJson(1, 1)});
    return files;
}

}  // namespace

MiniWorld miniWorld(std::uint32_t seed) {
    MiniWorld world;
    world.seed = seed;
    SeededRandom random(seed);
    world.textureKey = drawKey(random);
    world.tileLayerKey = drawKey(random);
    // 129 samples put the demo position (300, 150) well inside "vezezoz".
    world.maps = {
        {"vezezoz", {21, 22, 23, 24, 25, 112}, 129},
        {"zevad2004", {1, 5, 6}, 33},
    };
    world.races = {1, 2, 3, 4};
    world.previewCharacter = "live/race-1.m3chr";
    world.tables = worldTables();
    return world;
}

const MapDescription& mapNamed(const MiniWorld& world, std::string_view name) {
    for (const MapDescription& map : world.maps) {
        if (map.name == name) return map;
    }
    throw std::out_of_range("no map " + std::string(name));
}

}  // namespace qv::testing
