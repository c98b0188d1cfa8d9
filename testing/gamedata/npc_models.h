#pragma once

// NPC models with their plugs: a small body on a five-joint chain of two box
// parts, and rigid plugs on its joints, written as the NPC decoder reads
// them ("live/npc-" + model + ".m3chr"). The generated world's NPC catalog
// uses them, and the decode benchmark makes a set of any size.

#include <cstdint>
#include <string>
#include <vector>

#include "render/records/npc_plugs.h"
#include "testing/fixtures/catalog_files.h"

namespace qv::testing {

struct NpcModelSpec {
    std::int32_t model = 0;
    std::vector<render::NpcPlugEntry> plugs;  // as the plug catalog lists them
};

inline constexpr int kNpcModelJoints = 5;

// Writes model `model`'s body and the plug files `plugs` name (each a blade
// mesh on the plug's joint) into `files`.
void putNpcModel(DataFiles& files, std::int32_t model, const std::vector<render::NpcPlugEntry>& plugs);

struct NpcModelSet {
    std::vector<NpcModelSpec> models;
    DataFiles files;
};

// `count` models numbered from 20000, each with two plugs tagged 2n and
// 2n + 1 on joints 3 and 4 carrying a fine mesh (1,152 triangles); `seed`
// varies their sizes.
NpcModelSet npcModelSet(int count, std::uint32_t seed);

}  // namespace qv::testing
