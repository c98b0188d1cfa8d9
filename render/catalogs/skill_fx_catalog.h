#pragma once

// The skill effect catalog under "live/skill-fx/": eight text files read in a
// fixed order into one SkillFxCatalog (render/records/skill_fx.h). Every file
// is required. Failures are std::runtime_error with the catalog's texts
// ("Invalid skill FX catalog", "Invalid mesh FX catalog", "Invalid FX atlas",
// "Invalid source particle data", "Truncated source particle colors",
// "Invalid source part motion"), std::out_of_range "invalid vector subscript"
// for a style or atlas line naming a missing entry, the source meshes' texts
// and the loader's; a failed load leaves the catalog partly filled.

#include "render/catalogs/token_stream.h"
#include "render/formats/asset_loader.h"
#include "render/records/skill_fx.h"

namespace m3 {

// Fills a freshly constructed catalog (set flipWinding first). The loader
// must be set.
void loadSkillFxCatalog(SkillFxCatalog& catalog, const AssetLoader& loader);

// One record of "particles.txt" into `particle`; false when no id is left to
// read (the end of the list). Throws the particle texts for a bad record.
bool readSourceParticle(TokenStream& tokens, SourceParticle& particle);

// The reduced-detail copy of `source` for level 1 (half the particles,
// growth 1.2) or any other level (a quarter, growth 1.4): the counts
// values[1] and values[2] scaled and rounded up, values[5] rescaled to the
// new values[2], values[6], [7], [27] and [28] grown.
void reduceSourceParticle(SourceParticle& out, const SourceParticle& source, int level);

}  // namespace m3
