#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace qv::core {

// Narrows a lookup in a table of strictly ascending u32 ids to the few
// entries of the id's range. Halving through a whole table of 100,000 items
// costs a mispredicted branch at nearly every one of its 17 steps; with two to
// four ids per range a lookup is one table read and a step or two. Range r
// holds the ids whose distance from the first id, shifted right by `shift_`,
// is r; the shift is the smallest that gives at most half as many ranges as
// ids, so the index (4 bytes a range) stays small however sparse the ids are.
class IdRangeIndex {
public:
    // The entries [first, end) of the table that can hold an id.
    struct Entries {
        std::uint64_t first = 0;
        std::uint64_t end = 0;
    };

    // Finds nothing.
    IdRangeIndex() = default;

    // `idAt(i)` is the i-th of `count` strictly ascending ids; `count` is
    // below 2^32.
    template <class IdAt>
    IdRangeIndex(std::uint64_t count, IdAt idAt) {
        if (count == 0) return;
        firstId_ = idAt(0);
        const std::uint64_t idSpan = std::uint64_t{idAt(count - 1)} - firstId_ + 1;
        const std::uint64_t maxRanges = std::max<std::uint64_t>(1, count / kIdsPerRange);
        while ((idSpan >> shift_) > maxRanges) ++shift_;
        const std::uint64_t ranges = ((idSpan - 1) >> shift_) + 1;
        rangeStarts_.assign(ranges + 1, 0);
        std::uint64_t entry = 0;
        for (std::uint64_t r = 0; r <= ranges; ++r) {
            while (entry < count && ((std::uint64_t{idAt(entry)} - firstId_) >> shift_) < r) ++entry;
            rangeStarts_[r] = static_cast<std::uint32_t>(entry);
        }
    }

    Entries entries(std::uint64_t id) const {
        if (id < firstId_) return {};
        const std::uint64_t range = (id - firstId_) >> shift_;
        if (range + 1 >= rangeStarts_.size()) return {};
        return {rangeStarts_[range], rangeStarts_[range + 1]};
    }

private:
    static constexpr std::uint64_t kIdsPerRange = 2;

    std::vector<std::uint32_t> rangeStarts_;
    std::uint64_t firstId_ = 0;
    int shift_ = 0;
};

}  // namespace qv::core
