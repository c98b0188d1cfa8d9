#pragma once

// The process-wide values that world loading shares with the native bridge.
// The bridge's natives write the hint, the memory size and the patch root and
// read progress and readiness back for the interface; the engine's load
// thread, the zone worker and the frame write progress and readiness; the
// warm-up readers and the equipment jobs only read the foreground count.
//
// Every value is an atomic: stores are release, loads acquire, so a reader
// that sees a value also sees what its writer did before. The patch root is a
// string and passes under the world mutex.

#include <atomic>
#include <cstdint>
#include <string>

namespace qv::render {

// Percent of the current world load for the loading screen: 0 on a new live
// request, 30/45/60/75 through the initial load, 45 at a zone switch's start,
// 75 once a zone's results are applied, 100 once its first frame is drawn.
extern std::atomic<std::int32_t> loadProgress;
// Set once the player stands in the requested zone; cleared when a zone
// switch or a new session begins.
extern std::atomic<bool> worldReady;
// The zone the shell expects the player to enter next; <= 0 is no hint.
extern std::atomic<std::int32_t> prefetchZoneHint;
// The machine's total physical memory in bytes, 0 when unknown.
extern std::atomic<std::uint64_t> totalPhysicalMemory;
// Foreground world loads now running (the initial load, the zone worker, the
// game-data preparation); background readers yield while it is above 0.
extern std::atomic<std::int32_t> foregroundLoaders;
// The far-camera switch: the camera may back off to 70 instead of 20.
extern std::atomic<bool> extendedCameraDistance;

// Memory from which zones are kept resident and revealed terrain first.
constexpr std::uint64_t kLargeMachineBytes = 12'884'901'888ULL;  // 12 GiB

// The folder of patched assets, copied under the world mutex (never call with
// it held).
std::string patchRoot();
void setPatchRoot(std::string root);

// Counts one foreground load for the life of the object.
class ForegroundLoad {
public:
    ForegroundLoad() { foregroundLoaders.fetch_add(1, std::memory_order_acq_rel); }
    ~ForegroundLoad() { foregroundLoaders.fetch_sub(1, std::memory_order_acq_rel); }
    ForegroundLoad(const ForegroundLoad&) = delete;
    ForegroundLoad& operator=(const ForegroundLoad&) = delete;
};

}  // namespace qv::render
