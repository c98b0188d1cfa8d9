#pragma once

// The two small catalogs of the live scene's actors: the NPC plug catalog
// ("live/npcs.txt", "live/npc-plugs.txt") and the weapon effect items
// ("live/weapon-fx-items.txt" over the skill effect catalog). Malformed text
// never fails: reading stops at the first record that does not read whole
// and keeps everything before it. A missing file fails with the loader's
// error.

#include "render/formats/asset_loader.h"
#include "render/records/npc_plugs.h"
#include "render/records/skill_fx.h"

namespace qv::render {

// Adds to `catalog` (callers pass an empty one).
void loadNpcPlugCatalog(NpcPlugCatalog& catalog, const m3::AssetLoader& loader);

// Empties the bounds cache, loads the skill effect part ("live/skill-fx/"),
// then the items; item 4294967291 (the pattern of -5) always maps to 10041.
void loadWeaponFxCatalog(m3::WeaponFxCatalog& catalog, const m3::AssetLoader& loader);

}  // namespace qv::render
