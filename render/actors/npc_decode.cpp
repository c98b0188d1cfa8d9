#include "render/actors/npc_decode.h"

#include <utility>

#include "render/actors/decode_pool.h"
#include "render/character/equipment_parts.h"
#include "render/formats/character_file.h"
#include "render/formats/plug_file.h"
#include "render/formats/skin.h"

namespace qv::render {

NpcDecodeRequest npcDecodeRequest(::m3::AssetLoader loader, std::int32_t npc, const NpcPlugCatalog& catalog,
                                  const std::map<std::int32_t, std::int32_t>& aliases) {
    NpcDecodeRequest request;
    request.loader = std::move(loader);
    const auto alias = aliases.find(npc);
    request.model = alias == aliases.end() ? npc : alias->second;
    for (const NpcPlugEntry& entry : catalog.plugs) {
        if (entry.model != request.model) continue;
        if (entry.variant == 0 || variantNpc(entry.variant) == npc) {
            request.plugs.push_back({entry.path, entry.bone, entry.tag});
        }
    }
    return request;
}

NpcRenderer::Model decodeNpc(const NpcDecodeRequest& request) {
    NpcRenderer::Model model;
    ::m3::Character& body = model.character;
    ::m3::readCharacter(body, request.loader, npcModelPath(request.model));
    for (const NpcPlug& plug : request.plugs) {
        const std::size_t before = body.parts.size();
        ::m3::readPlug(body, request.loader, plug.path, plug.bone, false, 1.0f);
        // An empty placeholder plug adds no part; the last part is then
        // another plug's and keeps that plug's tag.
        if (body.parts.size() > before) body.parts.back().itemId = std::int32_t(plug.tag);
    }
    ::m3::Skeleton::animate(body, 0.0f);
    return model;
}

std::future<NpcRenderer::Model> startNpcDecode(DecodePool& pool, NpcDecodeRequest request) {
    return pool.submit([request = std::move(request)] { return decodeNpc(request); });
}

}  // namespace qv::render
