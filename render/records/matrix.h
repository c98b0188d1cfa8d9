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

}  // namespace qv::render

namespace m3 {

// out = the inverse of `matrix` (16 floats; the layout does not matter),
// by Gauss-Jordan elimination with partial pivoting in double precision.
// Throws std::runtime_error "singular joint matrix" when no pivot is above
// 1e-10 in magnitude (a NaN pivot included). out may alias matrix.
float* invertMatrix(float* out, const float* matrix);

}  // namespace m3
