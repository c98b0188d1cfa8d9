#pragma once

// The actors of the generated world: a body for every race on the 24-joint
// player rig with face and hair variants, the commander bodies, a few NPC
// models (a player disguise, the uniform form 5905, a transformation), the
// equipment catalog with its parts and weapon plugs (one with an effect
// hull, one animated), the clan add-on ornaments and the capes. The
// description keeps what the files say so that a test can compare what the
// readers give back.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "testing/fixtures/catalog_files.h"
#include "testing/gamedata/actor_kit.h"
#include "testing/gamedata/cape_files.h"
#include "testing/gamedata/equipment_files.h"
#include "testing/gamedata/objects.h"

namespace qv::testing {

class SeededRandom;

using ItemSlots = std::array<std::uint32_t, 54>;

struct RaceActors {
    int race = 0;
    CharacterFiles body;       // "live/race-<race>.m3chr"
    CharacterFiles commander;  // "live/commander-race-<race>.m3chr"
    // The other faces and hairs the appearance loader swaps in (the body
    // lists face 01 and hair 01).
    std::vector<PartFile> variants;
};

struct ActorWorld {
    std::vector<RaceActors> races;
    std::vector<CharacterFiles> npcModels;
    std::vector<PartFile> equipmentParts;
    std::map<std::string, PlugSpec> plugs;
    std::map<std::string, ProgressiveMesh> plugMeshes;
    EquipmentFiles equipment;
    CapeFiles capes;

    // The whole outfit, for any race: eight parts (helmet, necklace, the
    // armour and its variant, shoulders, legs, hands, feet) and two plugs
    // (sword with its effect hull, shield).
    ItemSlots outfit{};
    std::int32_t capeCode = 0;  // patterned, on the race-model plug
    std::array<std::int32_t, 3> capeTint{};
    std::int32_t plainCapeCode = 0;  // no pattern
};

// The NPC models: a player disguise, the uniform form and a transformation.
inline constexpr std::int32_t kDisguiseModel = 5870;
inline constexpr std::int32_t kUniformModel = 5905;
inline constexpr std::int32_t kTransformationModel = 100;

ActorWorld actorWorld(const std::vector<int>& races, SeededRandom& random);

void putActorFiles(DataFiles& files, const ActorWorld& actors);

}  // namespace qv::testing
