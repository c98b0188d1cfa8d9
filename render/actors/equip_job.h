#pragma once

// Equipment jobs: when the own player's equipment or appearance changes,
// the frame rebuilds the own body off the frame thread. It fills an
// Engine::EquipJob, keeps a shared reference to it and starts this task;
// on later frames it reads `done` and takes the body and cosmetic set, or
// logs the error. The task writes body, cosmetics and error before the
// atomic exchange of `done` that hands them over, and always sets `done`.
//
// There is no cancel flag: a frame that no longer wants the job drops it,
// and the shared record keeps it valid until the task ends. A worn model's
// weapons are optional ("CHAOS_WEAPONS_SKIPPED own %s").

#include <cstdint>
#include <future>
#include <memory>
#include <string>

#include "render/catalogs/item_appearance.h"
#include "render/formats/asset_loader.h"
#include "render/records/engine.h"

namespace qv::render {

class DecodePool;

inline constexpr std::int32_t kOwnCommanderLook = -65536;

struct EquipJobRequest {
    std::shared_ptr<Engine::EquipJob> job;
    ::m3::AssetLoader loader;  // normally the appearance loader of the own player
    std::int32_t race = 0;
    std::shared_ptr<const ::m3::Character> baseBody;  // the body of this race, face and hair, when held
    bool wantsCosmetics = false;
    EquipmentSlots cosmeticItems{};
    std::shared_ptr<PlayerRenderer::LookCache> looks = std::make_shared<PlayerRenderer::LookCache>();
    std::string root;
};

// The task: fills the job and sets done; returns the job.
std::shared_ptr<Engine::EquipJob> runEquipJob(const EquipJobRequest& request);

std::future<std::shared_ptr<Engine::EquipJob>> startEquipJob(DecodePool& pool, EquipJobRequest request);

}  // namespace qv::render
