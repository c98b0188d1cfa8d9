#include "render/records/matrix.h"

#include <cmath>
#include <stdexcept>
#include <utility>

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

std::array<float, 3> normalizeVector3(const std::array<float, 3>& v) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(length > 1e-8f)) return {0.0f, 1.0f, 0.0f};
    return {v[0] / length, v[1] / length, v[2] / length};
}

std::array<float, 16> normalizeQuaternion(const std::array<float, 4>& q) {
    const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
    if (length > 1e-8f) {
        x = q[0] / length;
        y = q[1] / length;
        z = q[2] / length;
        w = q[3] / length;
    }
    return {1 - 2 * y * y - 2 * z * z, 2 * x * y + 2 * z * w, 2 * x * z - 2 * y * w, 0,
            2 * x * y - 2 * z * w, 1 - 2 * x * x - 2 * z * z, 2 * y * z + 2 * x * w, 0,
            2 * x * z + 2 * y * w, 2 * y * z - 2 * x * w, 1 - 2 * x * x - 2 * y * y, 0,
            0, 0, 0, 1};
}

}  // namespace qv::render

namespace m3 {

float* invertMatrix(float* out, const float* matrix) {
    double a[4][8] = {};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) a[r][c] = matrix[4 * r + c];
        a[r][4 + r] = 1.0;
    }
    for (int column = 0; column < 4; ++column) {
        int pivot = column;
        for (int r = column + 1; r < 4; ++r) {
            if (std::fabs(a[r][column]) > std::fabs(a[pivot][column])) pivot = r;
        }
        // "Not above" rather than "below", so that a NaN pivot is singular.
        if (!(std::fabs(a[pivot][column]) > 1e-10)) throw std::runtime_error("singular joint matrix");
        if (pivot != column) std::swap(a[pivot], a[column]);
        const double scale = 1.0 / a[column][column];
        for (double& value : a[column]) value *= scale;
        for (int r = 0; r < 4; ++r) {
            if (r == column) continue;
            const double factor = a[r][column];
            for (int c = 0; c < 8; ++c) a[r][c] -= factor * a[column][c];
        }
    }
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) out[4 * r + c] = static_cast<float>(a[r][4 + c]);
    }
    return out;
}

}  // namespace m3
