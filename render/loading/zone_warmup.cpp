#include "render/loading/zone_warmup.h"

#include <mutex>
#include <utility>

namespace qv::render {
namespace {

struct WarmupSlot {
    std::mutex mutex;
    std::shared_ptr<ZoneWarmup> warmup;
    std::string root;
};

WarmupSlot& warmupSlot() {
    static WarmupSlot slot;
    return slot;
}

void stopAndJoin(const std::shared_ptr<ZoneWarmup>& warmup) {
    if (!warmup) return;
    warmup->stop.store(true);
    if (!warmup->thread.joinable()) return;
    if (warmup->thread.get_id() == std::this_thread::get_id()) {
        warmup->thread.detach();  // it cannot wait for its own end; its body keeps the record
    } else {
        warmup->thread.join();
    }
}

}  // namespace

void installZoneWarmup(std::shared_ptr<ZoneWarmup> warmup, std::string root) {
    std::shared_ptr<ZoneWarmup> previous;
    {
        WarmupSlot& slot = warmupSlot();
        std::lock_guard<std::mutex> guard(slot.mutex);
        previous = std::exchange(slot.warmup, std::move(warmup));
        slot.root = std::move(root);
    }
    stopAndJoin(previous);
}

void stopZoneWarmup() {
    std::shared_ptr<ZoneWarmup> warmup;
    {
        WarmupSlot& slot = warmupSlot();
        std::lock_guard<std::mutex> guard(slot.mutex);
        slot.root.clear();
        warmup = std::exchange(slot.warmup, nullptr);
    }
    stopAndJoin(warmup);
}

std::string zoneWarmupRoot() {
    WarmupSlot& slot = warmupSlot();
    std::lock_guard<std::mutex> guard(slot.mutex);
    return slot.root;
}

}  // namespace qv::render
