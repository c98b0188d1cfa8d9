#pragma once

#include <stdexcept>

namespace qv::render {

// Throws std::runtime_error with `message` when `condition` is false.
inline void ensure(bool condition, const char* message) {
    if (!condition) throw std::runtime_error(message);
}

}  // namespace qv::render

namespace m3 {

// A camera basis (eye, target, up) is usable when target - eye, up and their
// cross product each have a finite squared length above 1e-10; otherwise
// std::runtime_error "Degenerate M3Camera basis".
void checkCameraBasis(const float eye[3], const float target[3], const float up[3]);

}  // namespace m3
