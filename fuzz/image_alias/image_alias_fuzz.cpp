// Image alias table reader over arbitrary bytes. The stored version 2 names
// are the four the tests use when they write this target's seeds.

#include <cstddef>
#include <cstdint>
#include <string>

#include "assets/pack/image_alias_table.h"
#include "assets/pack/pack_archive.h"
#include "core/crypto/sha256.h"

namespace {

struct StoredEntries {
    StoredEntries() {
        for (int i = 0; i < 4; ++i) names[qv::core::sha256Hex("image-" + std::to_string(i))] = {nullptr, &entries[i]};
    }
    qv::core::PackEntry entries[4];
    qv::core::PackEntryMap names;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const StoredEntries stored;
    try {
        const auto aliases = qv::core::readImageAliasTable(
            std::string_view(reinterpret_cast<const char*>(data), size), stored.names);
        // Every alias resolves in one step to a stored entry.
        for (const auto& [alias, target] : aliases) {
            if (target.entry < &stored.entries[0] || target.entry > &stored.entries[3]) __builtin_trap();
        }
    } catch (const qv::core::AssetError&) {
    }
    return 0;
}
