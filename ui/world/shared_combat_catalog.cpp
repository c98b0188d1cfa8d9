#include "ui/world/shared_combat_catalog.h"

#include <atomic>
#include <mutex>
#include <stdexcept>

#include "assets/combat/combat_catalog.h"
#include "assets/source/game_data_port.h"

namespace qv::ui {
namespace {

std::atomic<std::shared_ptr<const qv::core::CombatCatalog>> sharedCatalog;
std::recursive_mutex buildMutex;

}  // namespace

std::shared_ptr<const qv::core::CombatCatalog> sharedCombatCatalog(const qv::core::GameDataPort& port) {
    if (auto catalog = sharedCatalog.load()) return catalog;
    std::lock_guard lock(buildMutex);
    if (auto catalog = sharedCatalog.load()) return catalog;
    const qv::core::AssetSource* assets = port.assets();
    if (assets == nullptr) throw std::invalid_argument("game data port without an asset source");
    auto catalog = std::make_shared<const qv::core::CombatCatalog>(*assets);
    sharedCatalog.store(catalog);
    return catalog;
}

}  // namespace qv::ui
