#include "testing/gamedata/zone_files.h"

#include <algorithm>

namespace qv::testing {
namespace {

constexpr std::size_t kFlagNameBytes = 80;

}  // namespace

std::string writeFlagList(const FlagListSpec& spec) {
    ByteWriter out;
    out.u32(spec.version).count(spec.entryCount.value_or(std::int32_t(spec.entries.size())));
    for (const FlagEntrySpec& entry : spec.entries) {
        std::string name = entry.name.substr(0, kFlagNameBytes);
        name.resize(kFlagNameBytes, '\0');
        out.append(name).u32(0xa5a5a5a5u);
        out.floats(entry.position).floats(entry.rotation).floats(entry.scale).zeros(12);
        out.u32(entry.extraLength.value_or(std::uint32_t(entry.extra.size()))).append(entry.extra).u32(0x5a5a5a5au);
    }
    return out.append(spec.tail).take();
}

std::vector<FlagEntrySpec> clanFlagAnchors(Vec3 first) {
    std::vector<FlagEntrySpec> anchors;
    for (int k = 1; k <= 10; ++k) {
        FlagEntrySpec anchor;
        anchor.name = std::to_string(k);
        anchor.position = {first[0] + 20.0f * float(k - 1), first[1], first[2]};
        anchor.scale = {1.0f, 1.0f + 0.1f * float(k), 2.0f};
        anchors.push_back(anchor);
    }
    return anchors;
}

}  // namespace qv::testing
