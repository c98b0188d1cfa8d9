#pragma once

#include <cstddef>
#include <cstdint>

namespace qv::core::image_detail {

// Inverse DCT of one dequantized 8x8 block (natural order) into 8-bit samples,
// level-shifted by 128 and clamped; `stride` is the output row length.
void inverseDct(const int32_t* coefficients, uint8_t* out, size_t stride);

}  // namespace qv::core::image_detail
