#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qv::core {

class AssetSource;

inline constexpr const char* kDropGroupsPath = "live/drop-groups.tsv";

// Pieces of a comma-separated cell; empty pieces at the end are dropped
// (a lone empty piece leaves none), empty pieces inside are kept.
std::vector<std::string> splitCommaFields(std::string_view text);

// Drop groups of the drop browser: a group id expands into member ids, with
// an alternate expansion for the selectors listed in the file. Loaded on
// first use; a broken or missing file leaves the table empty. No lock: one
// table belongs to one thread at a time.
struct DropGroupTable {
    using Members = std::vector<std::int64_t>;

    bool loaded = false;
    std::unordered_map<std::int32_t, Members> normalGroups;
    std::unordered_map<std::int32_t, Members> alternateGroups;
    std::set<std::int32_t> alternateSelectors;
    const AssetSource* source = nullptr;  // not owned

    explicit DropGroupTable(const AssetSource* assets) : source(assets) {}

    // Loads on the first call only; a failed load is not retried.
    void ensureLoaded();

    // The members of a group under a selector, or null when it has none.
    const Members* resolve(std::int32_t group, std::int32_t selector) const;
};

}  // namespace qv::core
