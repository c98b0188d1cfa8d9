#include "testing/gamedata/npc_models.h"

#include "testing/gamedata/actor_kit.h"
#include "testing/gamedata/characters.h"
#include "testing/gamedata/objects.h"
#include "testing/gamedata/seeded_random.h"

namespace qv::testing {
namespace {

constexpr const char* kBladeMesh = "item/npc_blade.m3pmesh";
// The sets' plugs carry a fine mesh, so that a decode is work enough for a
// pool to share out.
constexpr const char* kFineBladeMesh = "item/npc_blade_fine.m3pmesh";
constexpr int kFineBladeCells = 24;

std::string modelBase(std::int32_t model) { return "chr/npc-" + std::to_string(model); }

void putBody(DataFiles& files, std::int32_t model, float size) {
    const std::string base = modelBase(model);
    std::vector<PartFile> parts = {
        boxPart(base + "_body.m3cpart", {-0.3f * size, 0, -0.2f * size}, {0.3f * size, 1.6f * size, 0.2f * size},
                {0, 1, 2}, 2, {0x80, 0x60, 0x40, 0xff}),
        boxPart(base + "_head.m3cpart", {-0.15f, 1.6f * size, -0.15f}, {0.15f, 1.9f * size, 0.15f}, {3, 4}, 1,
                {0xe0, 0xc0, 0xa0, 0xff})};
    putCharacter(files, characterOf("live/npc-" + std::to_string(model) + ".m3chr", base,
                                    jointChain(kNpcModelJoints, {0, 0.45f * size, 0}), std::move(parts),
                                    "npc" + std::to_string(model)));
}

void putPlug(DataFiles& files, const std::string& path, const char* mesh, int cells) {
    PlugSpec plug;
    plug.name = path;
    plug.meshPath = mesh;
    plug.offset = {0.1f, 0, 0};
    files[path] = writePlug(plug);
    if (!files.contains(mesh)) files[mesh] = writePmesh(gridMesh(cells, 4 * cells, 0.3f).spec);
}

}  // namespace

void putNpcModel(DataFiles& files, std::int32_t model, const std::vector<render::NpcPlugEntry>& plugs) {
    putBody(files, model, 1.0f);
    for (const render::NpcPlugEntry& plug : plugs) putPlug(files, plug.path, kBladeMesh, 1);
}

NpcModelSet npcModelSet(int count, std::uint32_t seed) {
    SeededRandom random(seed);
    NpcModelSet set;
    for (int n = 0; n < count; ++n) {
        NpcModelSpec spec;
        spec.model = 20000 + n;
        const std::string prefix = "item/npc_" + std::to_string(spec.model);
        spec.plugs = {{spec.model, 0, 0, 3, std::uint32_t(2 * n), prefix + "_a.m3cplug"},
                      {spec.model, 0, 0, 4, std::uint32_t(2 * n + 1), prefix + "_b.m3cplug"}};
        putBody(set.files, spec.model, 0.8f + float(random.byte()) / 640.0f);
        for (const render::NpcPlugEntry& plug : spec.plugs) putPlug(set.files, plug.path, kFineBladeMesh, kFineBladeCells);
        set.models.push_back(std::move(spec));
    }
    return set;
}

}  // namespace qv::testing
