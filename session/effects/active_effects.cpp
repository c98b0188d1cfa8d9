#include "session/effects/active_effects.h"

#include <algorithm>

#include "core/snapshot/snapshot.h"

namespace qv::core {
namespace {

constexpr std::int32_t kCombatStateOpcode = 0x29;
constexpr std::int32_t kEffectOpcode = 0x31;
constexpr std::size_t kClearListSize = 4;
constexpr std::size_t kMinEffectPacket = 8;
constexpr std::size_t kLongEffectPacket = 12;  // carries its own duration in element 8

constexpr std::int32_t kClearState = 7;
constexpr std::int32_t kEffectStarts = 3;
constexpr std::int32_t kEffectMarkCleared = 4;
constexpr std::int32_t kEffectEnds = 5;

constexpr std::int32_t kKindTimed = 3;
constexpr std::int32_t kKindBuff = 4;
constexpr std::int32_t kKindDuration = 6;
constexpr std::int32_t kKindStance = 9;
constexpr std::int32_t kStanceKeyBase = 900;

// End types that name a group of effects instead of one key.
constexpr std::int32_t kEndLowStance = 91;
constexpr std::int32_t kEndHighStance = 92;
constexpr std::int32_t kEndTimedA = 100;
constexpr std::int32_t kEndTimedB = 200;

// These two definitions start only from a full, explicit packet in the world.
constexpr std::int32_t kExplicitBuffA = 110762;
constexpr std::int32_t kExplicitBuffB = 210762;
constexpr std::int32_t kExplicitBuffType = 20;

bool needsOwnDuration(std::int32_t type) {
    return type == 6 || type == 20 || type == 22 || type == 40 || type == 47;
}

}  // namespace

std::int32_t ActiveEffects::effectKey(const EffectSpec& spec) {
    if (spec.kind == kKindBuff) return spec.type;
    if (spec.kind == kKindStance) return spec.type + kStanceKeyBase;
    return -spec.id;
}

ActiveEffects::EffectPtr ActiveEffects::find(std::int32_t key) const {
    for (const auto& [effectKeyValue, effect] : effects) {
        if (effectKeyValue == key) return effect;
    }
    return nullptr;
}

template <typename Matches>
void ActiveEffects::removeIf(Matches&& matches) {
    std::erase_if(effects, [&](const auto& entry) { return matches(*entry.second); });
}

void ActiveEffects::removeKey(std::int32_t key) {
    std::erase_if(effects, [key](const auto& entry) { return entry.first == key; });
}

ActiveEffects::EffectPtr ActiveEffects::accept(const std::vector<std::int32_t>& v, const Snapshot& snapshot,
                                               double serverTime) {
    const std::size_t n = v.size();
    if (n == kClearListSize && v[0] == kCombatStateOpcode && v[1] == snapshot.id && v[2] == kClearState &&
        v[3] == 0) {
        removeIf([](const Effect& e) { return e.spec->kind == kKindStance && e.spec->type <= 2; });
        return nullptr;
    }
    if (n < kMinEffectPacket || v[0] != kEffectOpcode) return nullptr;
    if (v[1] == kClearState && v[4] == snapshot.id) {
        removeIf([](const Effect& e) { return e.spec->kind == kKindDuration; });
        return nullptr;
    }

    removeIf([serverTime](const Effect& e) { return e.expiresAt + kPurgeGraceSeconds < serverTime; });
    switch (v[1]) {
        case kEffectEnds:
            if (v[2] == 0 || v[4] == snapshot.id) endEffect(v, serverTime);
            return nullptr;
        case kEffectMarkCleared:
            if (v[3] == snapshot.id) {
                for (auto& entry : effects) {
                    if (entry.second->spec->id == v[2]) entry.second->markAt = 0.0;
                }
            }
            return nullptr;
        case kEffectStarts:
            if (v[4] != snapshot.id || snapshot.hp <= 0) return nullptr;
            return startEffect(v, snapshot, serverTime);
        default:
            return nullptr;
    }
}

void ActiveEffects::endEffect(const std::vector<std::int32_t>& v, double serverTime) {
    const auto spec = specs.find(v[2]);
    std::int32_t endType = 0;
    if (v[5] >= 1) {
        endType = v[5];
    } else if (spec != specs.end()) {
        endType = spec->second->type;
    }

    if (endType == kEndLowStance || endType == kEndHighStance) {
        const std::int32_t low = endType == kEndLowStance ? 1 : 3;
        const Effect* chosen = nullptr;
        for (const auto& entry : effects) {
            const Effect& e = *entry.second;
            if (e.spec->kind != kKindStance || e.spec->type < low || e.spec->type > low + 1) continue;
            // Prefer an effect still marked; among unmarked ones the one that
            // runs out first.
            const bool marked = e.markAt > serverTime;
            const bool chosenMarked = chosen != nullptr && chosen->markAt > serverTime;
            if (chosen == nullptr || (marked && !chosenMarked) ||
                (!marked && !chosenMarked && e.expiresAt < chosen->expiresAt)) {
                chosen = &e;
            }
        }
        if (chosen != nullptr) removeKey(chosen->spec->type + kStanceKeyBase);
        return;
    }
    if (endType == kEndTimedA || endType == kEndTimedB) {
        const auto first = std::find_if(effects.begin(), effects.end(), [endType](const auto& entry) {
            return entry.second->spec->kind == kKindTimed && entry.second->spec->type == endType;
        });
        if (first != effects.end()) effects.erase(first);
        return;
    }
    removeKey(endType);
}

ActiveEffects::EffectPtr ActiveEffects::startEffect(const std::vector<std::int32_t>& v, const Snapshot& snapshot,
                                                    double serverTime) {
    const auto found = specs.find(v[2]);
    if (found == specs.end() || found->second == nullptr) return nullptr;
    const std::shared_ptr<const EffectSpec>& spec = found->second;
    const bool longPacket = v.size() >= kLongEffectPacket;
    const bool ownDuration = longPacket && v[8] >= 1;

    if (spec->id == kExplicitBuffA || spec->id == kExplicitBuffB) {
        if (!snapshot.inWorld || spec->kind != kKindBuff || spec->type != kExplicitBuffType || !ownDuration ||
            v[6] != 1) {
            return nullptr;
        }
    } else if ((spec->kind == kKindBuff || spec->kind == kKindStance) && v[6] == 0) {
        return nullptr;
    }
    if (longPacket && v[8] < 0) return nullptr;
    const bool mustCarryDuration =
        (spec->kind == kKindBuff && !spec->flag && needsOwnDuration(spec->type)) || spec->kind == kKindDuration;
    if (mustCarryDuration && !ownDuration) return nullptr;

    const bool takesOwnDuration =
        spec->kind == kKindBuff || spec->kind == kKindDuration || spec->kind == kKindStance;
    const std::int32_t duration = takesOwnDuration && ownDuration ? v[8] : spec->durationSeconds;
    if (duration <= 0 || duration > kMaxDurationSeconds) return nullptr;

    auto effect = std::make_shared<Effect>();
    effect->spec = spec;
    effect->serial = ++serial;
    effect->sourceId = v[3];
    effect->expiresAt = serverTime + duration;
    effect->flag = spec->flag;

    const std::int32_t key = effectKey(*spec);
    for (auto& entry : effects) {
        if (entry.first == key) {
            entry.second = effect;
            return effect;
        }
    }
    effects.emplace_back(key, effect);
    return effect;
}

}  // namespace qv::core
