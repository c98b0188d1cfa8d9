#include "render/records/matrix.h"

#include <cmath>

namespace qv::render {

float* multiplyMatrix4(float* out, const float* right, const float* left) {
    zeroMatrix4(out);
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += left[4 * k + r] * right[4 * c + k];
            out[4 * c + r] = sum;
        }
    }
    return out;
}

void zeroMatrix4(float* matrix) {
    for (int i = 0; i < 16; ++i) matrix[i] = 0.0f;
}

std::array<Plane, 6> frustumPlanes(const float* m) {
    std::array<Plane, 6> planes{};
    for (int i = 0; i < 3; ++i) {
        for (int side = 0; side < 2; ++side) {
            const float s = side == 0 ? -1.0f : 1.0f;
            Plane& p = planes[static_cast<std::size_t>(2 * i + side)];
            p = {s * m[i] + m[3], s * m[4 + i] + m[7], s * m[8 + i] + m[11], s * m[12 + i] + m[15]};
            const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            if (length > 1e-8f) {
                for (float& v : p) v /= length;
            }
        }
    }
    return planes;
}

}  // namespace qv::render
