#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "assets/combat/effect_spec.h"

namespace qv::core {

struct Snapshot;

// The timed effects (buffs and debuffs) acting on the own character, each
// with its expiry in server time, fed by the combat state's decoded combat
// packets. The combat state's lock guards it.
class ActiveEffects {
public:
    struct Effect {
        std::shared_ptr<const EffectSpec> spec;
        std::int64_t serial = 0;
        std::int32_t sourceId = 0;
        double expiresAt = 0.0;
        bool flag = false;
        double markAt = 0.0;   // kept by the combat state
        bool marked = false;
    };
    using EffectPtr = std::shared_ptr<Effect>;

    // Longest duration a start may ask for: seven days.
    static constexpr std::int32_t kMaxDurationSeconds = 604800;
    // Effects stay this long past their expiry before a purge drops them.
    static constexpr double kPurgeGraceSeconds = 60.0;

    ActiveEffects() = default;
    explicit ActiveEffects(BuffEffects effectSpecs) : specs(std::move(effectSpecs)) {}

    // Takes one combat packet as its list of values (element 0 the opcode);
    // reads the snapshot's `id`, `hp` and `inWorld`. Returns the effect it
    // started, or null.
    EffectPtr accept(const std::vector<std::int32_t>& packet, const Snapshot& snapshot, double serverTime);

    // Where an effect of this definition is kept: one slot per buff type,
    // one per kind-9 type, one per definition otherwise.
    static std::int32_t effectKey(const EffectSpec& spec);

    // The effect under `key`, or null.
    EffectPtr find(std::int32_t key) const;

    BuffEffects specs;
    // In insertion order; a replaced effect keeps its place. Only a handful
    // act at once, so a list beats a map here.
    std::vector<std::pair<std::int32_t, EffectPtr>> effects;
    std::int64_t serial = 0;

private:
    template <typename Matches>
    void removeIf(Matches&& matches);
    void removeKey(std::int32_t key);
    void endEffect(const std::vector<std::int32_t>& packet, double serverTime);
    EffectPtr startEffect(const std::vector<std::int32_t>& packet, const Snapshot& snapshot, double serverTime);
};

}  // namespace qv::core
