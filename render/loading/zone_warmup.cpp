#include "render/loading/zone_warmup.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include "assets/source/pc_asset_manager.h"
#include "render/formats/gtd.h"
#include "render/loading/android_asset_source.h"
#include "render/loading/world_prefetch.h"
#include "render/loading/world_values.h"
#include "render/logprint/log_print.h"

namespace m3 {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kHoldStep = std::chrono::milliseconds(20);
constexpr const char* kZoneFileExtensions[] = {"opd", "opdsub", "gtd", "tct", "tlt", "dxt", "shadow", "shadow2"};
constexpr const char* kTerrainBase = "misc/terrain_base.bmp";

double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

bool loading() { return qv::render::foregroundLoaders.load(std::memory_order_acquire) > 0; }

}  // namespace

void holdWhileLoading(const std::atomic<bool>& stop) {
    while (loading() && !stop.load(std::memory_order_acquire)) {
        const Clock::time_point deadline = Clock::now() + kHoldStep;
        while (Clock::now() < deadline) std::this_thread::sleep_until(deadline);
    }
}

void readWarmupFiles(WarmupWork& work) {
    for (;;) {
        if (work.stop.load(std::memory_order_acquire)) return;
        const std::uint64_t index = work.next.fetch_add(1, std::memory_order_acq_rel);
        if (index >= work.paths.size()) return;
        if (loading() && !work.stop.load(std::memory_order_acquire)) {
            holdWhileLoading(work.stop);
            if (work.stop.load(std::memory_order_acquire)) return;
        }
        try {
            const std::vector<std::uint8_t> bytes = work.read(work.paths[index]);
            work.bytesRead.fetch_add(bytes.size(), std::memory_order_acq_rel);
            work.filesRead.fetch_add(1, std::memory_order_acq_rel);
        } catch (...) {
            // Not there or not readable: nothing to warm.
        }
    }
}

std::vector<std::string> listMapFiles(const AssetLoader& loader, const std::string& map) {
    std::set<std::string> files;
    const std::string base = "zones/" + map + ".";
    for (const char* extension : kZoneFileExtensions) files.insert(base + extension);
    files.insert(kTerrainBase);
    try {
        for (std::string& path : listOpdReferences(loader(base + "opd"))) files.insert(std::move(path));
    } catch (...) {
        // No objects to warm for this map.
    }
    try {
        for (std::string& path : listGttFiles(loader, base + "gtd")) files.insert(std::move(path));
    } catch (...) {
        // No detail tiles to warm for this map.
    }
    return {files.begin(), files.end()};
}

ZoneWarmup::Handle ZoneWarmup::start(AssetLoader loader, std::vector<std::string> maps, Callback callback,
                                     std::size_t readers) {
    auto state = std::make_shared<State>();
    std::thread owner(&ZoneWarmup::run, state, std::move(loader), std::move(maps), std::move(callback), readers);
    return Handle(std::move(state), std::move(owner));
}

void ZoneWarmup::run(std::shared_ptr<State> state, AssetLoader loader, std::vector<std::string> maps,
                     Callback callback, std::size_t readers) {
    try {
        for (const std::string& map : maps) {
            const Clock::time_point t0 = Clock::now();
            if (!state->stopped()) holdWhileLoading(state->stop);
            const Clock::time_point t1 = Clock::now();
            if (state->stopped()) return;
            const Clock::time_point t2 = Clock::now();
            std::vector<std::string> files;
            try {
                files = listMapFiles(loader, map);
            } catch (...) {
                continue;
            }
            WarmupWork work{state->stop, files, loader};
            std::vector<std::thread> threads;
            try {
                for (std::size_t i = 0; i < std::max<std::size_t>(1, readers); ++i) {
                    threads.emplace_back(readWarmupFiles, std::ref(work));
                }
            } catch (...) {
                // The readers that started do the work.
            }
            for (std::thread& thread : threads) thread.join();
            if (state->stopped()) return;
            state->mapsWarmed.fetch_add(1, std::memory_order_acq_rel);
            if (callback) {
                callback(MapStats{map, files.size(), work.filesRead.load(), work.bytesRead.load(),
                                  millisecondsBetween(t2, Clock::now()), millisecondsBetween(t0, t1)});
            }
        }
    } catch (...) {
        // A warm-up that cannot go on just ends; nothing depends on it.
    }
}

}  // namespace m3

namespace qv::render {
namespace {

constexpr std::size_t kWarmupReaders = 3;

struct WarmupSlot {
    std::mutex mutex;  // zoneWarmupMutex: guards the handle and its root
    m3::ZoneWarmup::Handle handle;
    std::string root;
};

WarmupSlot& warmupSlot() {
    static WarmupSlot slot;
    return slot;
}

}  // namespace

const std::vector<std::string>& warmupMapNames() {
    static const std::vector<std::string> names{"zevad_intro", "zudazor_intro", "vezezoz",
                                                "reza2004",    "zevad2004",     "freezone_b"};
    return names;
}

void startZoneWarmup(std::shared_ptr<const PcAssetManagerObject> manager, const std::string& root) {
    WarmupSlot& slot = warmupSlot();
    std::lock_guard<std::mutex> guard(slot.mutex);
    if (slot.handle && slot.root == root) return;
    m3::ZoneWarmup::Handle previous = std::move(slot.handle);
    m3::stopReaderThread(previous);
    slot.root = root;
    slot.handle = m3::ZoneWarmup::start(androidAssetSource(std::move(manager), root, {}), warmupMapNames(),
                                        &logZoneWarmup, kWarmupReaders);
}

void stopZoneWarmup() {
    m3::ZoneWarmup::Handle running;
    {
        WarmupSlot& slot = warmupSlot();
        std::lock_guard<std::mutex> guard(slot.mutex);
        running = std::move(slot.handle);
        slot.root.clear();
    }
    m3::stopReaderThread(running);
}

std::string zoneWarmupRoot() {
    WarmupSlot& slot = warmupSlot();
    std::lock_guard<std::mutex> guard(slot.mutex);
    return slot.handle ? slot.root : std::string();
}

void logZoneWarmup(const m3::ZoneWarmup::MapStats& stats) {
    pcshell::logPrint(4, "RiveDARozeviz", "ZONE_WARMUP map=%s listed=%zu warmed=%zu bytes=%zu ms=%.2f heldMs=%.2f",
                      stats.map.c_str(), static_cast<std::size_t>(stats.listed), static_cast<std::size_t>(stats.warmed),
                      static_cast<std::size_t>(stats.bytes), stats.ms, stats.heldMs);
}

}  // namespace qv::render
