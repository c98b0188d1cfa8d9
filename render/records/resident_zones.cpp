#include "render/records/resident_zones.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace qv::render {
namespace {

std::uint64_t sumOfBytes(const std::vector<ResidentZone>& entries) {
    return std::accumulate(entries.begin(), entries.end(), std::uint64_t{0},
                           [](std::uint64_t sum, const ResidentZone& entry) { return sum + entry.bytes; });
}

}  // namespace

bool ResidentZones::insert(ResidentZone entry) {
    if (!entry.snapshot || entry.bytes > kEntryLimit) return false;
    std::vector<ResidentZone> kept;
    kept.reserve(entries_.size() + 1);
    for (ResidentZone& existing : entries_) {
        if (existing.zone != entry.zone && existing.isVezezoz != entry.isVezezoz) kept.push_back(std::move(existing));
    }
    kept.push_back(std::move(entry));
    while (kept.size() >= 2 && sumOfBytes(kept) > kTotalLimit) {
        // The newest is never the victim: the snapshot just made stays.
        auto victim = std::find_if(kept.begin(), kept.end() - 1, [](const ResidentZone& e) { return !e.isVezezoz; });
        if (victim == kept.end() - 1) victim = kept.begin();
        kept.erase(victim);
    }
    entries_ = std::move(kept);
    return true;
}

std::shared_ptr<const ZoneSnapshot> ResidentZones::find(std::int32_t zone) const {
    for (const ResidentZone& entry : entries_) {
        if (entry.zone == zone) return entry.snapshot;
    }
    return nullptr;
}

std::uint64_t ResidentZones::totalBytes() const { return sumOfBytes(entries_); }

std::string ResidentZones::zoneList() const {
    std::string list;
    for (const ResidentZone& entry : entries_) {
        if (!list.empty()) list += ',';
        list += std::to_string(entry.zone);
    }
    return list;
}

}  // namespace qv::render
