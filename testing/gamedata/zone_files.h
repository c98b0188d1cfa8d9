#pragma once

// Writers of a zone's files beside its terrain and objects: the water section
// of the terrain file, map effect bundles, the OPDSUB effect placements and
// the flag list.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "testing/gamedata/byte_writer.h"

namespace qv::testing {

// One entry of a flag list as stored: an 80-byte name field (the name, then
// zeros; a name of 80 characters fills it), position, rotation, scale, and
// `extra` bytes behind their length.
struct FlagEntrySpec {
    std::string name;
    Vec3 position{};
    Vec4 rotation{0, 0, 0, 1};
    Vec3 scale{1, 1, 1};
    std::string extra;
    std::optional<std::uint32_t> extraLength;
};

struct FlagListSpec {
    std::uint32_t version = 1;
    std::vector<FlagEntrySpec> entries;
    std::optional<std::int32_t> entryCount;
    std::string tail;
};

std::string writeFlagList(const FlagListSpec& spec);

// The ten clan flag anchors "1" to "10" in a row along x, 20 units apart.
std::vector<FlagEntrySpec> clanFlagAnchors(Vec3 first);

}  // namespace qv::testing
