#pragma once

// NPC decoding: an NPC's model read with its plugs off the frame thread, as
// one task on the decode pool; the frame polls the future and uploads the
// model it gives. The task owns its request (a copy of the loader, the model
// number and the plug list) and shares nothing until the future is read.
// Any reader's or the loader's failure ends the task and reaches the future;
// there is no cancel flag: the renderer drops an unwanted result.

#include <cstdint>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "render/formats/asset_loader.h"
#include "render/records/npc_plugs.h"
#include "render/records/renderers.h"

namespace qv::render {

class DecodePool;

struct NpcPlug {
    std::string path;
    std::int32_t bone = 0;  // the plug reader's joint argument
    std::uint32_t tag = 0;  // written into the part the plug adds
};

struct NpcDecodeRequest {
    ::m3::AssetLoader loader;
    std::int32_t model = 0;
    std::vector<NpcPlug> plugs;
};

// The request for NPC number `npc`: its model (the alias map's when it names
// one) and the plugs of that model whose variant is 0 or `npc` - 1,000,000,
// in catalog order.
NpcDecodeRequest npcDecodeRequest(::m3::AssetLoader loader, std::int32_t npc, const NpcPlugCatalog& catalog,
                                  const std::map<std::int32_t, std::int32_t>& aliases);

// The task: "live/npc-" + model + ".m3chr" with its plugs attached, each
// plug's part tagged, posed at time 0.
NpcRenderer::Model decodeNpc(const NpcDecodeRequest& request);

// Starts the task on `pool`.
std::future<NpcRenderer::Model> startNpcDecode(DecodePool& pool, NpcDecodeRequest request);

}  // namespace qv::render
