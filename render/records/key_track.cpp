#include <algorithm>
#include <cmath>

#include "render/records/character.h"

namespace m3 {
namespace {

// A quaternion of length at most 1e-8 has no direction: the identity.
Key4 normalisedQuaternion(const Key4& q) {
    const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    if (!(length > 1e-8f)) return {0.0f, 0.0f, 0.0f, 1.0f};
    return {q[0] / length, q[1] / length, q[2] / length, q[3] / length};
}

// Spherical interpolation from a to b by f along the shorter arc; nearly
// parallel keys fall back to the linear weights.
Key4 slerp(const Key4& first, const Key4& second, float f) {
    const Key4 a = normalisedQuaternion(first);
    Key4 b = normalisedQuaternion(second);
    float dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    if (dot < 0.0f) {
        for (float& c : b) c = -c;
        dot = -dot;
    }
    float wa = 1.0f - f;
    float wb = f;
    if (dot < 0.9995f) {
        const float theta = std::acos(std::clamp(dot, -1.0f, 1.0f));
        const float sinTheta = std::sin(theta);
        wa = std::sin((1.0f - f) * theta) / sinTheta;
        wb = std::sin(f * theta) / sinTheta;
    }
    return normalisedQuaternion(
        {wa * a[0] + wb * b[0], wa * a[1] + wb * b[1], wa * a[2] + wb * b[2], wa * a[3] + wb * b[3]});
}

}  // namespace

void KeyTrack::sample(float out[4], float time, const Key4& defaultValue) const {
    const std::vector<Key4>& list = sharedKeys ? *sharedKeys : keys;
    Key4 value = defaultValue;
    // max(NaN, 0) would keep the NaN and make the key index undefined.
    const float start = std::isfinite(time) ? std::max(time, 0.0f) : 0.0f;
    const float position = start * keysPerSecond / 30.0f;
    if (!list.empty() && position <= float(list.size())) {
        const std::size_t count = list.size();
        const std::size_t i0 = std::min(count - 1, static_cast<std::size_t>(position));
        const float f = std::clamp(position - float(i0), 0.0f, 1.0f);
        const std::size_t i1 = std::min(count - 1, i0 + 1);
        const Key4& a = list[i0];
        const Key4& b = list[i1];
        value = kind == 1 ? slerp(a, b, f)
                          : Key4{a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f, a[2] + (b[2] - a[2]) * f, 0.0f};
    }
    std::copy(value.begin(), value.end(), out);
}

}  // namespace m3
