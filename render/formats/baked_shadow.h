#pragma once

#include <cstdint>
#include <vector>

#include "render/records/zone_records.h"

namespace m3 {

// A zone's ".shadow" file: "KSB1", mask side N (a power of two, 64 to 4096),
// the extent it covers (within 0.01 of `expectedExtent`), then the N x N mask.
// The result is never a validated static cache: `valid` stays false and every
// field but size, extent and mask keeps its empty value. Throws
// std::runtime_error ("Invalid shadow bake version", "Shadow bake dimensions"
// or the texts of the reader named "baked ground shadow").
StaticShadowCache readBakedGroundShadow(std::vector<std::uint8_t> bytes, float expectedExtent);

}  // namespace m3
