#include "render/geometry/obstacles.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace m3 {
namespace {

using qv::render::CollisionTriangle;

constexpr float kParallel = 1e-7f;
constexpr float kMinMove = 0.001f;
constexpr float kMinHit = 1e-4f;
constexpr float kStopShort = 0.2f;
constexpr float kDegenerateEdge = 1e-10f;

V3 vec(const float* v) { return {v[0], v[1], v[2]}; }

// Where along from + f (to - from) the line meets the triangle (either
// face), by Moller-Trumbore; false when it misses or runs parallel.
bool lineHit(const CollisionTriangle& t, const V3& from, const V3& direction, float& f) {
    const V3 a = vec(t.a);
    const V3 e1 = vec(t.b) - a;
    const V3 e2 = vec(t.c) - a;
    const V3 p = cross(direction, e2);
    const float det = dot(p, e1);
    if (!(std::fabs(det) >= kParallel)) return false;
    const V3 s = from - a;
    const float u = dot(p, s) / det;
    if (!(u >= 0.0f && u <= 1.0f)) return false;
    const V3 q = cross(s, e1);
    const float v = dot(q, direction) / det;
    if (!(v >= 0.0f) || u + v > 1.0f) return false;
    f = dot(q, e2) / det;
    return true;
}

// The triangles under the x/z box of a segment, into a scratch list each
// thread keeps.
const std::vector<std::int32_t>& trianglesAlong(const SpatialGrid& grid, const V3& a, const V3& b) {
    thread_local std::vector<std::int32_t> found;
    grid.trianglesIn(std::fmin(a.x, b.x), std::fmin(a.z, b.z), std::fmax(a.x, b.x), std::fmax(a.z, b.z), found);
    return found;
}

float distanceSquared(const V3& a, const V3& b) {
    const V3 d = a - b;
    return dot(d, d);
}

// One step of clipping a polygon to a horizontal plane: keeps the part above
// (keepAbove) or below `level`, adding the crossing points.
void clipToLevel(const std::vector<V3>& in, float level, bool keepAbove, std::vector<V3>& out) {
    out.clear();
    const auto inside = [&](const V3& v) { return keepAbove ? v.y >= level : v.y <= level; };
    for (std::size_t i = 0; i < in.size(); ++i) {
        const V3& current = in[i];
        const V3& next = in[(i + 1) % in.size()];
        if (inside(current)) out.push_back(current);
        if (inside(current) != inside(next)) {
            const float t = (level - current.y) / (next.y - current.y);
            out.push_back(current + (next - current) * t);
        }
    }
}

// The smallest distance on the x/z plane from (x, z) to the polygon's edges,
// and whether the point lies inside (even-odd rule, ray toward +x).
float outlineDistance(const std::vector<V3>& polygon, float x, float z, bool& inside) {
    inside = false;
    float nearest = INFINITY;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const V3& a = polygon[i];
        const V3& b = polygon[(i + 1) % polygon.size()];
        const float ex = b.x - a.x;
        const float ez = b.z - a.z;
        const float squared = ex * ex + ez * ez;
        float t = 0.0f;
        if (squared > kDegenerateEdge) t = std::clamp(((x - a.x) * ex + (z - a.z) * ez) / squared, 0.0f, 1.0f);
        const float dx = a.x + ex * t - x;
        const float dz = a.z + ez * t - z;
        nearest = std::fmin(nearest, std::sqrt(dx * dx + dz * dz));
        if ((a.z > z) != (b.z > z) && x < ex * (z - a.z) / (b.z - a.z) + a.x) inside = !inside;
    }
    return nearest;
}

}  // namespace

float segmentHitFraction(const SpatialGrid& grid, const V3& from, const V3& to) {
    float best = 1.0f;
    const V3 direction = to - from;
    for (std::int32_t index : trianglesAlong(grid, from, to)) {
        float f = 0.0f;
        if (lineHit(grid.triangles[std::size_t(index)], from, direction, f) && f >= 0.0f && f < best) best = f;
    }
    if (grid.next != nullptr) best = std::fmin(best, segmentHitFraction(*grid.next, from, to));
    return best;
}

V3 moveUntilBlocked(const SpatialGrid& grid, const V3& start, const V3& end) {
    const V3 delta = end - start;
    const float distance = length(delta);
    if (distance < kMinMove) return end;
    float best = 1.0f;
    for (std::int32_t index : trianglesAlong(grid, start, end)) {
        float f = 0.0f;
        if (lineHit(grid.triangles[std::size_t(index)], start, delta, f) && f > kMinHit && f < best) best = f;
    }
    V3 result = best < 1.0f ? start + delta * std::fmax(kMinMove, best - kStopShort / distance) : end;
    if (grid.next != nullptr) {
        const V3 other = moveUntilBlocked(*grid.next, start, end);
        if (distanceSquared(other, start) < distanceSquared(result, start)) result = other;
    }
    return result;
}

float bodyPenetration(const SpatialGrid& grid, const V3& p) {
    const float bottom = p.y + kBodyBottom;
    const float top = p.y + kBodyTop;
    const float r = kBodyRadius;
    thread_local std::vector<std::int32_t> found;
    thread_local std::vector<V3> polygon;
    thread_local std::vector<V3> clipped;
    grid.trianglesIn(p.x - r, p.z - r, p.x + r, p.z + r, found);
    float result = 0.0f;
    for (std::int32_t index : found) {
        const CollisionTriangle& t = grid.triangles[std::size_t(index)];
        if (bottom > t.boxMax[1] || top < t.boxMin[1] || p.x - r > t.boxMax[0] || t.boxMin[0] > p.x + r ||
            p.z - r > t.boxMax[2] || t.boxMin[2] > p.z + r) {
            continue;
        }
        polygon.assign({vec(t.a), vec(t.b), vec(t.c)});
        clipToLevel(polygon, bottom, true, clipped);
        clipToLevel(clipped, top, false, polygon);
        if (polygon.empty()) continue;
        bool inside = false;
        const float distance = outlineDistance(polygon, p.x, p.z, inside);
        result = std::fmax(result, inside ? r : std::fmax(0.0f, r - distance));
    }
    if (grid.next != nullptr) result = std::fmax(result, bodyPenetration(*grid.next, p));
    return result;
}

}  // namespace m3
