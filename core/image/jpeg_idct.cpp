#include "core/image/jpeg_idct.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace qv::core::image_detail {
namespace {

constexpr int kSize = 8;

// basis[x][u] = C(u) / 2 * cos((2x + 1) u pi / 16), so that two passes give the 1/4 of the 2-D transform.
std::array<std::array<float, kSize>, kSize> makeBasis() {
    std::array<std::array<float, kSize>, kSize> basis{};
    for (int x = 0; x < kSize; ++x) {
        for (int u = 0; u < kSize; ++u) {
            const double scale = u == 0 ? std::numbers::sqrt2 / 4 : 0.5;
            basis[x][u] = static_cast<float>(scale * std::cos((2 * x + 1) * u * std::numbers::pi / 16));
        }
    }
    return basis;
}

const std::array<std::array<float, kSize>, kSize> kBasis = makeBasis();

}  // namespace

void inverseDct(const int32_t* coefficients, uint8_t* out, size_t stride) {
    std::array<float, kSize * kSize> rows{};
    for (int v = 0; v < kSize; ++v) {
        const int32_t* in = coefficients + v * kSize;
        for (int x = 0; x < kSize; ++x) {
            float sum = 0;
            for (int u = 0; u < kSize; ++u) sum += kBasis[x][u] * static_cast<float>(in[u]);
            rows[v * kSize + x] = sum;
        }
    }
    for (int x = 0; x < kSize; ++x) {
        for (int y = 0; y < kSize; ++y) {
            float sum = 0;
            for (int v = 0; v < kSize; ++v) sum += kBasis[y][v] * rows[v * kSize + x];
            const float sample = std::round(sum + 128.0f);
            out[static_cast<size_t>(y) * stride + static_cast<size_t>(x)] =
                static_cast<uint8_t>(std::clamp(sample, 0.0f, 255.0f));
        }
    }
}

}  // namespace qv::core::image_detail
