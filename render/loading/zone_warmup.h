#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace qv::render {

// The zone file warm-up: one thread at a time that reads a zone's files ahead
// so the zone worker finds them in the page cache. Its record sits in a global
// slot under the warm-up mutex together with the data root it warms; the
// thread's body holds a reference to the record too, so that it outlives a
// stop that cannot wait for it.
struct ZoneWarmup {
    std::thread thread;
    std::atomic<bool> stop{false};
};

// Puts a running warm-up into the slot; one still there is stopped first.
void installZoneWarmup(std::shared_ptr<ZoneWarmup> warmup, std::string root);
// Takes the record out of the slot and clears the root under the warm-up
// mutex, then raises the stop flag and joins the thread (unless called on it).
void stopZoneWarmup();
// The root of the running warm-up, empty when none runs.
std::string zoneWarmupRoot();

}  // namespace qv::render
