#pragma once

// The zones kept resident after they were left: complete CPU copies of
// recently loaded zones, so that a return copies the snapshot instead of
// reading the files again. The town map "vezezoz" has a slot of its own: a
// snapshot of one of its zones is displaced only by another "vezezoz"
// snapshot or by the total limit; every other zone displaces the previous
// non-"vezezoz" one. Frame thread only; the snapshots are immutable and
// shared, so a job copying one keeps it alive after its entry is gone.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qv::render {

struct ZoneSnapshot;

struct ResidentZone {
    std::int32_t zone = 0;
    bool isVezezoz = false;
    std::uint64_t bytes = 0;  // the job's estimate
    std::shared_ptr<const ZoneSnapshot> snapshot;
};

class ResidentZones {
public:
    static constexpr std::uint64_t kEntryLimit = 536'870'912;  // 512 MiB
    static constexpr std::uint64_t kTotalLimit = 671'088'640;  // 640 MiB, once two are kept

    // Keeps `entry` as the newest: refused (false, the list unchanged) when
    // it has no snapshot or exceeds the entry limit; otherwise it replaces the
    // entry of the same zone and the one of the same slot, and older entries
    // (non-"vezezoz" first) are evicted while two or more exceed the total.
    bool insert(ResidentZone entry);
    // The snapshot of the first entry for `zone`, or empty.
    std::shared_ptr<const ZoneSnapshot> find(std::int32_t zone) const;

    const std::vector<ResidentZone>& entries() const { return entries_; }
    std::uint64_t totalBytes() const;
    // The zone numbers in list order, joined by ",".
    std::string zoneList() const;

private:
    std::vector<ResidentZone> entries_;  // oldest first
};

}  // namespace qv::render
