#pragma once

#include <array>

namespace qv::render {

using Plane = std::array<float, 4>;

// out = left x right for column-major 4x4 matrices (element (r, c) at 4c + r):
// the product applies right first, then left. out must not alias an input.
float* multiplyMatrix4(float* out, const float* right, const float* left);
void zeroMatrix4(float* matrix);

// The six planes (a, b, c, d) of a view-projection matrix: row 3 minus and
// plus rows 0, 1 and 2, each normalised by the length of (a, b, c) when that
// length is above 1e-8.
std::array<Plane, 6> frustumPlanes(const float* matrix);

// The vector divided by its length, or (0, 1, 0) when the length is at most
// 1e-8.
std::array<float, 3> normalizeVector3(const std::array<float, 3>& v);

// The rotation of the quaternion (x, y, z, w), normalised first (a length of
// at most 1e-8 counts as no rotation), as 16 floats: read as rows acting on
// row vectors, row 0 is (1 - 2y^2 - 2z^2, 2xy + 2zw, 2xz - 2yw, 0); the same
// memory read as columns is the rotation acting on column vectors.
std::array<float, 16> normalizeQuaternion(const std::array<float, 4>& q);

}  // namespace qv::render

namespace m3 {

// out = the inverse of `matrix` (16 floats; the layout does not matter),
// by Gauss-Jordan elimination with partial pivoting in double precision.
// Throws std::runtime_error "singular joint matrix" when no pivot is above
// 1e-10 in magnitude (a NaN pivot included). out may alias matrix.
float* invertMatrix(float* out, const float* matrix);

}  // namespace m3
