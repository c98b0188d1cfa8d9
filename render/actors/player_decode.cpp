#include "render/actors/player_decode.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "render/actors/decode_pool.h"
#include "render/catalogs/cape_catalog.h"
#include "render/catalogs/item_appearance.h"
#include "render/character/cosmetics.h"
#include "render/character/equipment_parts.h"
#include "render/character/part_appearance.h"
#include "render/formats/skin.h"
#include "render/loading/loader_adapters.h"
#include "render/logprint/log_print.h"

namespace qv::render {
namespace {

constexpr const char* kTag = "RiveDARozeviz";
constexpr int kLogInfo = 4;
constexpr const char* kCancelled = "Player decode cancelled";
constexpr std::int32_t kNoCapeCode = -1;
constexpr std::size_t kHelmetSlot = 1;

// The NPC model numbers of the transformation table (several items share one).
constexpr std::int32_t kTransformModels[] = {100,  200,  300,  400,  500,  600,  610,  900,  1000, 1100,
                                             1200, 1300, 1606, 1631, 1636, 1701, 2010, 2100, 2200, 2400,
                                             2600, 3000, 3400, 3500, 3600, 3700, 3800, 4800, 25001};
constexpr std::int32_t kUniformForms[] = {5905, 5906};

// The slots the body is built from, besides 0 to 13.
constexpr std::size_t kBodySlots[] = {43, 46, 49, 51, 52, 53};
constexpr int kBodyAttributes[] = {1, 2, 3, 13, 18, 19};
constexpr int kCapeAttributes[] = {1, 9, 10, 11, 12};
constexpr int kCosmeticAttributes[] = {1};

bool isUniformForm(std::int32_t look) { return look == kUniformForms[0] || look == kUniformForms[1]; }

// Exact equality: a NaN differs from everything, itself included.
template <std::size_t N>
bool sameAttributes(const PlayerLook& a, const PlayerLook& b, const int (&numbers)[N]) {
    return std::all_of(std::begin(numbers), std::end(numbers),
                       [&](int i) { return a.attributes[std::size_t(i)] == b.attributes[std::size_t(i)]; });
}

bool sameBodyItems(const PlayerLook& a, const PlayerLook& b) {
    for (std::size_t slot = 0; slot <= 13; ++slot) {
        if (a.items[slot] != b.items[slot]) return false;
    }
    return std::all_of(std::begin(kBodySlots), std::end(kBodySlots),
                       [&](std::size_t slot) { return a.items[slot] == b.items[slot]; });
}

struct Reuse {
    bool body = false;
    bool cape = false;
    bool cosmetics = false;
};

Reuse reuseOf(const PlayerLook& now, const PlayerLook& before) {
    Reuse reuse;
    const bool sameLook = now.lookId == before.lookId;
    reuse.body = sameLook && sameAttributes(now, before, kBodyAttributes) && sameBodyItems(now, before);
    reuse.cape = sameLook && sameAttributes(now, before, kCapeAttributes) && sameEmblem(now.emblem, before.emblem);
    reuse.cosmetics = sameLook && sameAttributes(now, before, kCosmeticAttributes) &&
                      cosmeticItemKey(now.items) == cosmeticItemKey(before.items);
    return reuse;
}

void throwIfCancelled(const CancelFlag& cancel) {
    if (cancel->load(std::memory_order_acquire) != 0) throw std::runtime_error(kCancelled);
}

// Every read of the task goes through this: a raised flag ends the task at
// its next read.
::m3::AssetLoader cancellable(::m3::AssetLoader loader, CancelFlag cancel) {
    return [loader = std::move(loader), cancel = std::move(cancel)](const std::string& path) {
        throwIfCancelled(cancel);
        return loader(path);
    };
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

float radiusOf(const ::m3::Character& body) {
    const float dx = body.boundsMax[0] - body.boundsMin[0];
    const float dy = body.boundsMax[1] - body.boundsMin[1];
    const float dz = body.boundsMax[2] - body.boundsMin[2];
    return 0.5f * std::sqrt(dx * dx + dy * dy + dz * dz);
}

// What one decode works with, the look's numbers made safe.
struct Decode {
    explicit Decode(const PlayerDecodeRequest& asked) : request(asked) {}

    const PlayerDecodeRequest& request;
    std::int32_t id = 0;
    std::int32_t race = 0;
    std::int32_t face = 0;
    std::int32_t hair = 0;
    std::int32_t lookId = 0;
    ::m3::AssetLoader files;       // cancellable
    ::m3::AssetLoader appearance;  // cancellable, with the player's face and hair
    EquipmentSlots items{};
    std::shared_ptr<const ::m3::EquipmentCatalog> catalog;

    std::int32_t attribute(int number, std::int32_t neutral) const {
        return attributeValue(request.look.attributes[std::size_t(number)]).value_or(neutral);
    }

    std::string baseKey() const {
        return request.root + "/" + std::to_string(race) + "/" + std::to_string(face) + "/" + std::to_string(hair);
    }

    ::m3::Character raceBody() const {
        ::m3::Character body;
        const std::string key = baseKey();
        loadCharacter(request.looks->parts, "base/" + key, appearance, "live/race-" + std::to_string(race) + ".m3chr",
                      body);
        const PartLoader parts = cachedPartLoader(request.looks, key);
        applyEquipmentParts(body, appearance, race, items, catalog.get(), parts);
        if (::m3::attachClanAddon(body, appearance, race, attribute(appearance::kClanGrade, 0),
                               attribute(appearance::kClanKind, 0), parts)) {
            ::m3::Skeleton::animate(body, 0.0f);
        }
        return body;
    }

    ::m3::Character wornModel() const {
        ::m3::Character body;
        const std::string key = request.root + "/chaos/" + std::to_string(lookId);
        loadCharacter(request.looks->parts, key, files, npcModelPath(lookId), body);
        if (isUniformForm(lookId)) {
            ::m3::applyChaosClips(body);
        } else {
            ::m3::applyDisguiseClips(body, lookId);
        }
        if (items[6] == 0 && items[8] == 0) return body;
        const PartLoader parts = cachedPartLoader(request.looks, key);
        const std::size_t bare = body.parts.size();
        try {
            if (isUniformForm(lookId)) {
                applyEquipmentParts(body, files, lookId == kUniformForms[0] ? 12 : 13, weaponItems(items),
                                    catalog.get(), parts);
            } else {
                attachNpcWeapons(body, files, lookId, race, items, catalog.get(), parts);
            }
        } catch (const std::exception& e) {
            throwIfCancelled(request.cancel);
            pcshell::logPrint(kLogInfo, kTag, "CHAOS_WEAPONS_SKIPPED id=%d %s", id, e.what());
            // Without the weapons: nothing half attached stays.
            body.parts.erase(body.parts.begin() + std::ptrdiff_t(bare), body.parts.end());
        }
        return body;
    }

    ::m3::Character body() const {
        if (lookId == kCommanderLook) {
            ::m3::Character commander;
            loadCharacter(request.looks->parts, request.root + "/commander/" + std::to_string(race), files,
                          commanderBodyPath(race), commander);
            return commander;
        }
        return lookId == 0 ? raceBody() : wornModel();
    }

    void cosmetics(Cosmetics::Instance& set) const {
        const CosmeticLoader models = cosmeticModelHook(request.looks, request.root);
        if (lookId == 0) {
            buildCosmetics(set, appearance, items, race, models);
        } else if (::m3::isDisguiseForm(lookId)) {
            buildCosmetics(set, appearance, weaponItems(items), race, models);
            setCosmeticItemKey(set, cosmeticItemKey(items));
        }
    }

    void cape(PreparedCape::Result& cape) const {
        ::m3::buildCape(cape, appearance, attribute(appearance::kCapeCode, kNoCapeCode),
                        attribute(appearance::kCapeCode + 1, 0), attribute(appearance::kCapeCode + 2, 0),
                        attribute(appearance::kCapeCode + 3, 0), race, false);
        const std::shared_ptr<const ClanEmblem>& emblem = request.look.emblem;
        if (emblem && cape.ready) {
            attachCapeEmblem(cape, emblem->image.width, emblem->image.height, emblem->image.pixels);
        }
        cape.texture.sharePixels();
    }
};

bool readSwitchOff(const char* name) { return std::getenv(name) != nullptr; }

}  // namespace

std::optional<std::int32_t> attributeValue(float value) {
    // Truncation of a NaN or of a value outside the range is undefined.
    if (!(value >= -2147483648.0f && value < 2147483648.0f)) return std::nullopt;
    return std::int32_t(value);
}

bool isPlayerRace(std::int32_t race) { return (race >= 1 && race <= 4) || (race >= 11 && race <= 13); }

bool isTransformModel(std::int32_t model) {
    return std::find(std::begin(kTransformModels), std::end(kTransformModels), model) != std::end(kTransformModels);
}

bool preparedLooksEnabled() {
    static const bool enabled = !readSwitchOff("MOBILEQV_NO_APPEARANCE_CACHE");
    return enabled;
}

bool sharedCatalogEnabled() {
    static const bool enabled = !readSwitchOff("MOBILEQV_NO_EQUIPMENT_CATALOG");
    return enabled;
}

PlayerRenderer::Instance decodePlayer(const PlayerDecodeRequest& request) {
    const auto start = std::chrono::steady_clock::now();
    PlayerRenderer::Instance result;
    result.look = request.look;
    Decode decode(request);
    const std::optional<std::int32_t> race = attributeValue(request.look.attributes[appearance::kRace]);
    if (!race || !isPlayerRace(*race)) throw std::runtime_error("Unsupported player race");
    decode.race = *race;
    decode.id = decode.attribute(appearance::kPlayerId, 0);
    decode.face = decode.attribute(appearance::kFace, 0);
    decode.hair = decode.attribute(appearance::kHair, 0);
    decode.lookId = request.look.lookId;

    const Reuse reuse = request.previous ? reuseOf(request.look, *request.previous) : Reuse{};
    result.keepsBody = reuse.body;
    result.keepsCape = reuse.cape;
    result.keepsCosmetics = reuse.cosmetics;
    throwIfCancelled(request.cancel);

    const bool prepared = preparedLooksEnabled() && !request.previous;
    if (prepared) {
        if (const auto hit = request.looks->findPrepared(request.look, request.root)) {
            result.body = hit->body;
            result.cape = hit->cape;
            result.cosmetics = hit->cosmetics;
            result.radius = hit->radius;
            throwIfCancelled(request.cancel);
            result.fromPreparedLook = 1;
            result.decodeMs = millisecondsSince(start);
            pcshell::logPrint(kLogInfo, kTag, "PLAYER_PREPARED_HIT id=%d ms=%.2f", decode.id, result.decodeMs);
            return result;
        }
    }

    decode.files = cancellable(request.loader, request.cancel);
    decode.appearance = playerAppearanceFiles(decode.files, decode.face, decode.hair);
    decode.items = request.look.items;
    if (decode.attribute(appearance::kHideHelmet, 0) != 0) decode.items[kHelmetSlot] = 0;
    if (sharedCatalogEnabled()) decode.catalog = equipmentCatalog(*request.looks, decode.files, request.root);

    if (!reuse.body) {
        result.body = decode.body();
        result.radius = decode.lookId == kCommanderLook || isTransformModel(decode.lookId) ? radiusOf(decode.raceBody())
                                                                                           : radiusOf(result.body);
    }
    if (!reuse.cosmetics) decode.cosmetics(result.cosmetics);
    result.body.shareTextures();
    shareCosmeticTextures(result.cosmetics);
    if (!reuse.cape && decode.lookId == 0) decode.cape(result.cape);

    throwIfCancelled(request.cancel);
    if (prepared) request.looks->storePrepared(result, request.root);
    result.decodeMs = millisecondsSince(start);
    pcshell::logPrint(kLogInfo, kTag, "PLAYER_DECODE_READY id=%d ms=%.2f", decode.id, result.decodeMs);
    return result;
}

std::future<PlayerRenderer::Instance> startPlayerDecode(DecodePool& pool, PlayerDecodeRequest request) {
    return pool.submit([request = std::move(request)] { return decodePlayer(request); });
}

}  // namespace qv::render
