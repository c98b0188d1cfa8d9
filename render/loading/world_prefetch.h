#pragma once

// The world prefetch of one zone job: an owning thread reads the zone's OPD,
// lists every mesh and texture it names and lets a pool of reader threads
// read them once, so that they sit in the page cache when the world stage
// loads the objects. Failures of any read are skipped and never reach the
// job. Only worth doing over plain files, never over a pack.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "render/formats/asset_loader.h"
#include "render/loading/reader_threads.h"

namespace m3 {

// The mesh and texture paths named in an OPD's bytes, without parsing it:
// every length-prefixed (uint32 LE) run of 6 to 259 printable ASCII bytes
// whose lower-case form ends in ".m3pmesh" or ".dxt", through the asset path
// rule, sorted byte-wise without duplicates. A listed path the rule refuses
// fails the whole listing with the rule's error.
std::vector<std::string> listOpdReferences(const std::vector<std::uint8_t>& bytes);

class WorldPrefetch {
public:
    struct State : ReaderPoolState {
        std::atomic<std::uint64_t> next{0};
        std::atomic<std::uint64_t> listed{0};
        std::atomic<std::uint64_t> warmed{0};
        // Written once by the owning thread before the readers start.
        std::vector<std::string> files;
    };
    using Handle = ReaderThreadHandle<State>;

    // Starts the owning thread over `opdPath` (through the asset path rule)
    // with `threads` readers (at least one). `stopWhen` may be empty; it is
    // called on the reader threads. Throws std::system_error when the thread
    // cannot start.
    static Handle start(AssetLoader loader, std::string opdPath, std::function<bool()> stopWhen,
                        std::size_t threads);

    // The owning thread and one reader.
    static void run(std::shared_ptr<State> state, AssetLoader loader, std::string opdPath,
                    std::function<bool()> stopWhen, std::size_t threads);
    static void readFiles(State& state, const AssetLoader& loader, const std::function<bool()>& stopWhen);
};

}  // namespace m3
