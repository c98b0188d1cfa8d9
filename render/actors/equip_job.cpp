#include "render/actors/equip_job.h"

#include <stdexcept>

#include "render/actors/decode_pool.h"
#include "render/character/cosmetics.h"
#include "render/character/equipment_parts.h"
#include "render/character/part_appearance.h"
#include "render/formats/skin.h"
#include "render/logprint/log_print.h"

namespace qv::render {
namespace {

constexpr const char* kTag = "RiveDARozeviz";
constexpr int kLogInfo = 4;

bool isUniformForm(std::int32_t model) { return model == 5905 || model == 5906; }

std::shared_ptr<::m3::Character> ownBody(const EquipJobRequest& request, const Engine::EquipJob& job,
                                         const std::shared_ptr<const ::m3::EquipmentCatalog>& catalog) {
    auto body = std::make_shared<::m3::Character>();
    PartAppearanceCache& cache = request.looks->parts;
    const std::string race = std::to_string(request.race);
    if (job.lookId == kOwnCommanderLook) {
        loadCharacter(cache, request.root + "/commander/" + race, request.loader, commanderBodyPath(request.race),
                      *body);
        return body;
    }
    if (job.lookId < 0) {
        const std::int32_t model = -job.lookId;
        const std::string key = request.root + "/chaos/" + std::to_string(model);
        loadCharacter(cache, key, request.loader, npcModelPath(model), *body);
        if (isUniformForm(model)) {
            ::m3::applyChaosClips(*body);
        } else {
            ::m3::applyDisguiseClips(*body, model);
        }
        if (job.items[6] != 0 || job.items[8] != 0) {
            const PartLoader parts = cachedPartLoader(request.looks, key);
            const std::size_t bare = body->parts.size();
            try {
                if (isUniformForm(model)) {
                    applyEquipmentParts(*body, request.loader, model == 5905 ? 12 : 13, job.items, catalog.get(),
                                        parts);
                } else {
                    attachNpcWeapons(*body, request.loader, model, request.race, job.items, catalog.get(), parts);
                }
            } catch (const std::exception& e) {
                pcshell::logPrint(kLogInfo, kTag, "CHAOS_WEAPONS_SKIPPED own %s", e.what());
                body->parts.erase(body->parts.begin() + std::ptrdiff_t(bare), body->parts.end());
            }
        }
        return body;
    }
    const std::string baseKey =
        request.root + "/" + race + "/" + std::to_string(job.face) + "/" + std::to_string(job.hair);
    if (request.baseBody) {
        *body = *request.baseBody;
    } else {
        loadCharacter(cache, "base/" + baseKey, request.loader, "live/race-" + race + ".m3chr", *body);
    }
    const PartLoader parts = cachedPartLoader(request.looks, baseKey);
    applyEquipmentParts(*body, request.loader, request.race, job.items, catalog.get(), parts);
    if (::m3::attachClanAddon(*body, request.loader, request.race, job.clanAddon[0], job.clanAddon[1], parts)) {
        ::m3::Skeleton::animate(*body, 0.0f);
    }
    body->shareTextures();
    return body;
}

}  // namespace

std::shared_ptr<Engine::EquipJob> runEquipJob(const EquipJobRequest& request) {
    Engine::EquipJob& job = *request.job;
    try {
        const auto catalog = equipmentCatalog(*request.looks, request.loader, request.root);
        job.body = ownBody(request, job, catalog);
        if (request.wantsCosmetics) {
            job.cosmetics = std::make_unique<Cosmetics::Instance>();
            buildCosmetics(*job.cosmetics, request.loader, request.cosmeticItems, request.race,
                           cosmeticModelHook(request.looks, request.root));
            shareCosmeticTextures(*job.cosmetics);
        }
    } catch (const std::exception& e) {
        job.error = e.what();
    }
    job.done.exchange(true);
    return request.job;
}

std::future<std::shared_ptr<Engine::EquipJob>> startEquipJob(DecodePool& pool, EquipJobRequest request) {
    return pool.submit([request = std::move(request)] { return runEquipJob(request); });
}

}  // namespace qv::render
