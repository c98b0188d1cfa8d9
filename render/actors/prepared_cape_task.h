#pragma once

// The prepared cape task: a cape shown on its own (outside a player's
// decode) is built off the frame thread. The poller keeps at most one job;
// the task writes the cape or the error, then sets `done` with an atomic
// exchange, and always sets it.

#include <future>
#include <memory>

#include "render/formats/asset_loader.h"
#include "render/records/player_records.h"

namespace qv::render {

class DecodePool;

// Builds the cape of the job's key into the job.
void prepareCape(const std::shared_ptr<PreparedCape::Job>& job, const ::m3::AssetLoader& loader);

std::future<void> startPreparedCape(DecodePool& pool, std::shared_ptr<PreparedCape::Job> job, ::m3::AssetLoader loader);

}  // namespace qv::render
