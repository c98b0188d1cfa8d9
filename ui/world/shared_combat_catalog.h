#pragma once

#include <memory>

namespace qv::core {
class CombatCatalog;
struct GameDataPort;
}  // namespace qv::core

namespace qv::ui {

// The process-wide combat catalog, built from the port's asset source on the
// first call that finds none. Readers on any thread get the same immutable
// catalog; a failed build throws and stores nothing, so the next call tries
// again.
std::shared_ptr<const qv::core::CombatCatalog> sharedCombatCatalog(const qv::core::GameDataPort& port);

}  // namespace qv::ui
