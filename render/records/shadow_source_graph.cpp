#include "render/records/shadow_source_graph.h"

#include <string_view>

#include "core/crypto/sha256.h"

namespace m3 {
namespace {

constexpr std::string_view kGraphTag = "LumoraShadowSourceGraph-v1\n";

}  // namespace

std::array<std::uint8_t, 32> ShadowSourceGraph::digest() const {
    qv::core::Sha256 hash;
    hash.update(kGraphTag.data(), kGraphTag.size());
    constexpr std::uint8_t separator = 0;
    for (const auto& [key, fileDigest] : sources) {
        hash.update(key.data(), key.size());
        hash.update(&separator, 1);
        hash.update(fileDigest.data(), fileDigest.size());
    }
    std::array<std::uint8_t, 32> out{};
    hash.finish(out.data());
    return out;
}

}  // namespace m3
