#pragma once

// The generated world's text catalogs that dress a zone: the sky, the skill
// effect and world indicator effect catalogs with their source meshes, the
// NPC plug lists, the weapon effect items, the map and NPC effect
// placements and the rank monument layout; the NPC models with their plug
// files; and the merchant props.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "render/records/map_fx.h"
#include "render/records/npc_plugs.h"
#include "render/records/sky.h"
#include "testing/fixtures/catalog_files.h"
#include "testing/gamedata/objects.h"
#include "testing/gamedata/scene_catalog_files.h"
#include "testing/gamedata/skill_fx_files.h"
#include "testing/gamedata/textures.h"

namespace qv::testing {

struct MapDescription;
struct ZoneObjects;

struct SourceFxMeshFile {
    std::string path;
    SourceFxMeshSpec mesh;
};

struct CatalogWorld {
    render::SkySchedule sky;
    std::array<RgbaImage, 7> skyTextures;
    SkillFxFiles skillFx;      // "live/skill-fx/"
    SkillFxFiles indicatorFx;  // "live/world-indicators/", read with flipped winding
    std::vector<SourceFxMeshFile> sourceMeshes;
    std::vector<std::int32_t> npcModels;
    std::vector<render::NpcPlugEntry> npcPlugs;
    std::map<std::uint32_t, std::int32_t> weaponFxItems;
    std::vector<render::NpcFxRecord> npcFx;
    // The rank monuments of zone 21 in the own-object form, standing on
    // static shapes of the "vezezoz" object file, and the map effect rows.
    std::vector<MonumentLine> monuments;
    std::vector<render::MapFxRow> mapFx;
    // The merchant props' object files by path, on the loot chest's mesh.
    std::map<std::string, OpdSpec> merchantProps;
};

// The catalogs of a world with these maps, decided from `seed`.
CatalogWorld catalogWorld(const std::vector<MapDescription>& maps, std::uint32_t seed);

// The rank monuments and map effect rows of the map these objects stand on
// ("vezezoz"; other maps get none).
void dressZoneObjects(CatalogWorld& catalogs, const ZoneObjects& zone);

// Every file of the catalogs by data path.
void addCatalogFiles(DataFiles& files, const CatalogWorld& catalogs);

}  // namespace qv::testing
