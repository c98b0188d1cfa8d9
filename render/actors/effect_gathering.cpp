#include "render/actors/effect_gathering.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "render/formats/asset_path.h"
#include "render/formats/terrain.h"
#include "render/records/matrix.h"

namespace qv::render {
namespace {

constexpr std::uint64_t kHeadMarkerKey = 0x72000000;
constexpr std::uint64_t kMarkedKey = 0x70000000;
constexpr std::uint64_t kTargetKey = 0x71000000;
constexpr std::uint32_t kItemKeySlot = 0x4000;
constexpr std::uint32_t kOwnFlags = 2;
constexpr std::uint32_t kOtherFlags = 66;
constexpr float kDefaultModelHeight = 1.8f;
constexpr float kHeadMarkerLift = 2.5f;
constexpr float kLowMarkerDrop = 1.1f;
constexpr float kOnGround = 0.01f;

std::uint64_t actorKey(std::int32_t actor, std::uint64_t low) {
    return (std::uint64_t(std::uint32_t(actor)) << 32) | low;
}

std::uint32_t actorFlags(std::int32_t actor) { return actor == kOwnPlayer ? kOwnFlags : kOtherFlags; }

Matrix4 translation(float x, float y, float z) {
    Matrix4 m = kIdentity4;
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

const EffectDefinition* findDefinition(const CosmeticSet& set, std::int32_t slot, const std::string& path) {
    if (set.prepared) {
        const auto found = set.slotEffects.find(slot);
        return found == set.slotEffects.end() ? nullptr : &found->second;
    }
    std::string key;
    try {
        key = qv::core::checkAssetPath(path);
    } catch (const std::exception&) {
        return nullptr;  // a path no file can have has no effects
    }
    const auto found = set.definitions.find(key);
    return found == set.definitions.end() ? nullptr : &found->second;
}

// F x T x J x O for column vectors, F mirroring z.
Matrix4 entryMatrix(const Matrix4& actorTransform, const Matrix4& joint, const Matrix4& offset) {
    Matrix4 jointOffset{};
    Matrix4 placed{};
    multiplyMatrix4(jointOffset.data(), offset.data(), joint.data());
    multiplyMatrix4(placed.data(), jointOffset.data(), actorTransform.data());
    for (int column = 0; column < 4; ++column) placed[std::size_t(4 * column + 2)] = -placed[std::size_t(4 * column + 2)];
    return placed;
}

// The ground under a player reported on it, else its own height.
float baseHeight(const ActorEffectFrame& frame, const EffectPlayer& player) {
    const std::array<float, 3>& p = player.position;
    if (std::fabs(p[1]) < kOnGround && frame.terrain != nullptr && frame.terrain->size >= 2) {
        return ::m3::heightAt(*frame.terrain, p[0], p[2]);
    }
    return p[1];
}

// A player the markers may stand over: present, drawable, not hidden by rank.
const EffectPlayer* markablePlayer(const ActorEffectFrame& frame, std::int32_t id) {
    if (id == kOwnPlayer) return frame.own ? &*frame.own : nullptr;
    const auto found = frame.players.find(id);
    if (found == frame.players.end() || !found->second.drawable || found->second.rankHidden) return nullptr;
    return &found->second;
}

void placeHeadMarkers(const ActorEffectFrame& frame, EffectStream& stream) {
    if (frame.headMarkers.empty()) return;
    for (const EffectNpc& npc : frame.npcs) {
        if (!npc.visible || npc.suppressed || !npc.kind) continue;
        const auto marker = frame.headMarkers.find(*npc.kind);
        if (marker == frame.headMarkers.end()) continue;
        const auto model = frame.modelHeights.find(npc.model);
        const float height = model == frame.modelHeights.end() ? kDefaultModelHeight : model->second * npc.scale;
        float y = npc.position[1] + height + kHeadMarkerLift;
        if (marker->second == kLowHeadMarkerEffect) y -= kLowMarkerDrop;
        stream.place(actorKey(npc.id, kHeadMarkerKey), marker->second, translation(npc.position[0], y, npc.position[2]),
                     0, 0, 0);
    }
}

void placeMarkers(const ActorEffectFrame& frame, EffectStream& stream) {
    for (std::int32_t id : frame.marked) {
        const EffectPlayer* player = markablePlayer(frame, id);
        if (player == nullptr) continue;
        const float base = id == kOwnPlayer ? player->position[1] : baseHeight(frame, *player);
        const float y = base + std::max(player->bodyHeight - 1.5f, 0.0f) + 0.6f;
        stream.place(actorKey(id, kMarkedKey), kMarkedActorEffect,
                     translation(player->position[0], y, player->position[2]), actorFlags(id), 0, 0);
    }
    if (frame.zone != kTargetMarkerZone || frame.target == kNoTarget) return;
    if (const EffectPlayer* target = markablePlayer(frame, frame.target)) {
        const float y = frame.target == kOwnPlayer ? target->position[1] : baseHeight(frame, *target);
        stream.place(actorKey(frame.target, kTargetKey), kTargetEffect,
                     translation(target->position[0], y, target->position[2]), actorFlags(frame.target), 0, 0);
    }
}

void gatherPlayers(const ActorEffectFrame& frame, const std::map<std::int32_t, EffectPlayer>& players, bool second,
                   EffectStream& stream) {
    EffectSettings& settings = effectSettings();
    const std::array<float, 3> own = frame.own ? frame.own->position : std::array<float, 3>{};
    for (const auto& [id, player] : players) {
        if (!player.drawable) continue;
        const float distance = std::hypot(player.position[0] - own[0], player.position[2] - own[2]);
        const bool near = std::isfinite(distance) && distance <= settings.weaponDistance.load(std::memory_order_acquire);
        const ItemEffectGatherer gatherer{player.cosmetics, competitiveCosmetics() ? player.effectLevel : 0u, &stream,
                                          id};
        if (player.cosmetics != nullptr) {
            for (const EffectItem& item : player.cosmetics->items) {
                gatherItemEffects(gatherer, item.slot, item.path, player.joints, player.transform);
            }
            for (const CosmeticEffectPart& part : player.cosmetics->parts) {
                if ((part.slot == 6 || part.slot == 8) && !near) continue;
                gatherItemEffects(gatherer, part.slot, part.path, part.joints, part.anchor);
            }
        }
        const bool detail = settings.actorDetail.load(std::memory_order_acquire) &&
                            (settings.hidingMask.load(std::memory_order_acquire) & kHideExtraEffects) == 0 &&
                            distance <= settings.actorDetailDistance.load(std::memory_order_acquire);
        const bool extras = second || (!player.extrasOff &&
                                       distance <= settings.extraDistance.load(std::memory_order_acquire));
        if (near && detail && extras && frame.extraEffects) frame.extraEffects(id);
    }
}

}  // namespace

void gatherItemEffects(const ItemEffectGatherer& gatherer, std::int32_t slot, const std::string& path,
                       const std::vector<Matrix4>& joints, const Matrix4& actorTransform) {
    const std::uint32_t bit = effectSlotBit(slot);
    if ((effectSettings().hidingMask.load(std::memory_order_acquire) & bit) != 0) return;
    if (gatherer.cosmetics == nullptr || gatherer.stream == nullptr) return;
    const EffectDefinition* definition = findDefinition(*gatherer.cosmetics, slot, path);
    if (definition == nullptr) return;
    const EffectStream& stream = *gatherer.stream;
    bool levelMatch = false;
    if (gatherer.level > 0) {
        levelMatch = std::any_of(definition->entries.begin(), definition->entries.end(),
                                 [&](const EffectEntry& entry) { return stream.allowed.contains(entry.effect); });
    }
    const bool filtered = (slot == 44 || slot == 45) && (stream.restricted || levelMatch);
    const std::uint64_t slotKey = std::uint64_t((std::uint32_t(slot) | kItemKeySlot) & 0xffffu) << 16;
    std::optional<Matrix4> previous;
    for (std::size_t i = 0; i < definition->entries.size(); ++i) {
        const EffectEntry& entry = definition->entries[i];
        if (filtered && !stream.allowed.contains(entry.effect)) continue;
        if (entry.joint < 0 || std::size_t(entry.joint) >= joints.size()) continue;
        const Matrix4 matrix = entry.sharesAnchor && gatherer.cosmetics->prepared && previous
                                   ? *previous
                                   : entryMatrix(actorTransform, joints[std::size_t(entry.joint)], entry.offset);
        previous = matrix;
        gatherer.stream->place(actorKey(gatherer.actor, slotKey | (i & 0xffffu)), entry.effect, matrix,
                               bit | actorFlags(gatherer.actor), gatherer.level, 0);
    }
}

void gatherActorEffects(const ActorEffectFrame& frame, EffectStream& stream) {
    EffectSettings& settings = effectSettings();
    placeHeadMarkers(frame, stream);
    placeMarkers(frame, stream);
    if (!settings.ownEffectsPaused.load(std::memory_order_acquire)) {
        if (frame.ownItemEffects) frame.ownItemEffects();
        if ((settings.hidingMask.load(std::memory_order_acquire) & kHideExtraEffects) == 0 &&
            settings.actorDetail.load(std::memory_order_acquire) && frame.extraEffects) {
            frame.extraEffects(kOwnPlayer);
        }
    }
    gatherPlayers(frame, frame.players, false, stream);
    if (frame.secondPlayersOn && (settings.hidingMask.load(std::memory_order_acquire) & kHideSecondPlayers) == 0) {
        gatherPlayers(frame, frame.secondPlayers, true, stream);
    }
}

}  // namespace qv::render
