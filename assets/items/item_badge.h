#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qv::core {

// The short text on an item's icon: "OLD" for three retired items and for
// names starting "Old " or "OLD "; "+N" for a name ending in "(+N)"; else empty.
std::string itemBadge(std::string_view name, std::uint64_t id);

}  // namespace qv::core
