#pragma once

// The zone warm-up: while the login screens prepare the game data, one
// process-wide background thread reads every file of six main maps, map
// after map, so that entering the world finds them in the page cache. It
// yields to every foreground world load (`foregroundLoaders` above 0): before
// each map and before each file it waits in 20 ms steps.
//
//   startZoneWarmup (preparation thread, under the warm-up mutex)
//     -> ZoneWarmup::start -> ZoneWarmup::run (owning thread)
//          per map: hold while loading, listMapFiles, readWarmupFiles x3, callback
//   stopZoneWarmup (shell shutdown): stops and joins whatever runs.
//
// Nothing is reported as an error: unlistable maps and unreadable files are
// skipped.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "render/formats/asset_loader.h"
#include "render/loading/reader_threads.h"

struct PcAssetManagerObject;

namespace m3 {

class ZoneWarmup {
public:
    struct State : ReaderPoolState {
        std::atomic<std::uint64_t> mapsWarmed{0};
    };
    struct MapStats {
        std::string map;
        std::uint64_t listed = 0;
        std::uint64_t warmed = 0;
        std::uint64_t bytes = 0;
        double ms = 0.0;      // reading
        double heldMs = 0.0;  // waiting for foreground loads before the map
    };
    using Callback = std::function<void(const MapStats&)>;
    using Handle = ReaderThreadHandle<State>;

    // Starts the owning thread; `callback` may be empty. Throws
    // std::system_error when the thread cannot start.
    static Handle start(AssetLoader loader, std::vector<std::string> maps, Callback callback, std::size_t readers);
    static void run(std::shared_ptr<State> state, AssetLoader loader, std::vector<std::string> maps,
                    Callback callback, std::size_t readers);
};

// The files the warm-up reads for a map, sorted byte-wise without duplicates:
// the eight zone files and the terrain base bitmap (whether or not they
// exist), the meshes and textures its OPD names and the GTT files its GTD
// names (each group left out when its file cannot be read or listed).
std::vector<std::string> listMapFiles(const AssetLoader& loader, const std::string& map);

// What the reader threads of one batch share.
struct WarmupWork {
    const std::atomic<bool>& stop;
    const std::vector<std::string>& paths;
    const AssetLoader& read;
    std::atomic<std::uint64_t> next{0};
    std::atomic<std::uint64_t> bytesRead{0};
    std::atomic<std::uint64_t> filesRead{0};
};

// One reader thread: claims paths by fetch-and-add, waits before each read
// while a foreground load runs, counts what it read and skips what fails.
void readWarmupFiles(WarmupWork& work);

// Waits in 20 ms steps while a foreground load runs, leaving early once
// `stop` is set.
void holdWhileLoading(const std::atomic<bool>& stop);

}  // namespace m3

namespace qv::render {

// The six maps, in warm-up order.
const std::vector<std::string>& warmupMapNames();

// Starts the process's warm-up over `manager` with the patch folder `root`:
// nothing when one runs for the same root; otherwise the running one is
// stopped and joined first. May block while it finishes its current read.
void startZoneWarmup(std::shared_ptr<const PcAssetManagerObject> manager, const std::string& root);
// Stops and joins the running warm-up, if any (never on its own thread).
void stopZoneWarmup();
// The root of the running warm-up, empty when none.
std::string zoneWarmupRoot();

// The warm-up's callback: one "ZONE_WARMUP" log line per map.
void logZoneWarmup(const m3::ZoneWarmup::MapStats& stats);

}  // namespace qv::render
