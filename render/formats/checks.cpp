#include "render/formats/checks.h"

#include <cmath>

namespace m3 {
namespace {

constexpr float kMinSquaredLength = 1e-10f;

// In single precision, like the vectors themselves: a huge vector whose
// square overflows is as unusable as a zero one.
bool usable(float x, float y, float z) {
    const float squared = x * x + y * y + z * z;
    return std::isfinite(squared) && squared > kMinSquaredLength;
}

}  // namespace

void checkCameraBasis(const float eye[3], const float target[3], const float up[3]) {
    const float dx = target[0] - eye[0], dy = target[1] - eye[1], dz = target[2] - eye[2];
    const bool ok = usable(dx, dy, dz) && usable(up[0], up[1], up[2]) &&
                    usable(dy * up[2] - dz * up[1], dz * up[0] - dx * up[2], dx * up[1] - dy * up[0]);
    qv::render::ensure(ok, "Degenerate M3Camera basis");
}

}  // namespace m3
