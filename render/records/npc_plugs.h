#pragma once

// Which NPC models exist and which plugs (weapons, shields, ornaments) each
// carries, from "live/npcs.txt" and "live/npc-plugs.txt" (render/catalogs).
// A variant NPC (number = variant + 1000000) is drawn with a base model and
// gets the base model's common plugs plus its own.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qv::render {

inline constexpr std::int32_t kNpcVariantBase = 1000000;

// The NPC number of a variant: variant + 1000000, wrapping as 32-bit
// integers do (a variant that large names no NPC anyway).
constexpr std::int32_t variantNpc(std::int32_t variant) {
    return std::int32_t(std::uint32_t(variant) + std::uint32_t(kNpcVariantBase));
}

struct NpcPlugEntry {
    std::int32_t model = 0;
    std::int32_t variant = 0;  // 0: every NPC of the model
    std::int32_t extra = 0;
    std::int32_t bone = 0;     // the plug reader's bone argument
    std::uint32_t tag = 0;     // written into the attachment the plug makes
    std::string path;
};

struct NpcPlugCatalog {
    std::set<std::int32_t> models;
    std::vector<NpcPlugEntry> plugs;  // file order
    std::map<std::int32_t, std::int32_t> variantModels;  // variant NPC number -> base model

    // The model NPC number `npc` is drawn with.
    std::int32_t modelFor(std::int32_t npc) const {
        const auto found = variantModels.find(npc);
        return found == variantModels.end() ? npc : found->second;
    }
    // The plugs of NPC number `npc`, in file order: its model's common plugs
    // and the plugs of its own variant.
    std::vector<const NpcPlugEntry*> plugsFor(std::int32_t npc) const {
        const std::int32_t model = modelFor(npc);
        std::vector<const NpcPlugEntry*> found;
        for (const NpcPlugEntry& entry : plugs) {
            if (entry.model != model) continue;
            if (entry.variant == 0 || variantNpc(entry.variant) == npc) found.push_back(&entry);
        }
        return found;
    }
};

}  // namespace qv::render
