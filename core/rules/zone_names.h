#pragma once

#include <cstdint>
#include <string_view>

namespace qv::core {

// The English display name of a zone; throws std::runtime_error
// "Unsupported Lumora zone: <id>" for a zone the client does not know.
std::string_view zoneDisplayName(std::uint32_t zone);

// The side length of a zone's map in world units (2048, 1024, 512, 256 or
// 128); throws std::runtime_error "Unsupported Lumora zone: <id>" for a zone
// the client does not know.
int zoneMapExtent(int zone);

}  // namespace qv::core
