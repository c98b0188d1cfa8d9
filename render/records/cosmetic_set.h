#pragma once

// The effect side of a player's cosmetic set: effect definitions by effect
// file, the cosmetic parts that carry effects, the effect items, and, once
// the set is prepared, each slot's definition so that no path is looked up
// per frame. The cosmetic builder fills it; the effect gathering reads it.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "render/records/character.h"

namespace qv::render {

// One effect of an effect file, attached to a joint with an offset.
struct EffectEntry {
    std::int32_t effect = 0;
    std::int32_t joint = 0;
    Matrix4 offset = kIdentity4;
    bool sharesAnchor = false;  // placed with its predecessor's matrix once prepared
};

struct EffectDefinition {
    std::vector<EffectEntry> entries;
};

// An effect file worn in a slot (weapon glows and the like).
struct EffectItem {
    std::int32_t slot = 0;
    std::string path;
};

// A cosmetic part that carries effects: its slot and effect file, the joint
// matrices it follows (its linked rig's when it uses one) and its anchor.
struct CosmeticEffectPart {
    std::int32_t slot = 0;
    std::string path;
    std::vector<Matrix4> joints;
    Matrix4 anchor = kIdentity4;
};

struct CosmeticSet {
    std::vector<CosmeticEffectPart> parts;
    std::vector<EffectItem> items;
    std::map<std::string, EffectDefinition> definitions;  // by normalised effect file path
    std::map<std::int32_t, EffectDefinition> slotEffects;  // filled when prepared
    bool prepared = false;
};

}  // namespace qv::render
