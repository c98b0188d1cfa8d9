#include "render/loading/world_values.h"

#include <mutex>
#include <utility>

#include "render/worldlock/world_mutex.h"

namespace qv::render {
namespace {

std::string& patchRootSlot() {
    static std::string root;
    return root;
}

}  // namespace

std::atomic<std::int32_t> loadProgress{0};
std::atomic<bool> worldReady{true};
std::atomic<std::int32_t> prefetchZoneHint{-1};
std::atomic<std::uint64_t> totalPhysicalMemory{0};
std::atomic<std::int32_t> foregroundLoaders{0};
std::atomic<bool> extendedCameraDistance{false};

std::string patchRoot() {
    std::lock_guard<std::mutex> guard(native::worldMutex());
    return patchRootSlot();
}

void setPatchRoot(std::string root) {
    std::lock_guard<std::mutex> guard(native::worldMutex());
    patchRootSlot() = std::move(root);
}

}  // namespace qv::render
