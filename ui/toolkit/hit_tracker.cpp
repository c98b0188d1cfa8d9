#include "ui/toolkit/hit_tracker.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qv::ui {

namespace {

// Rectangles that move by less than this are the same rectangle.
constexpr float kSameEdge = 0.01f;

bool sameRect(const RectF& a, const RectF& b) {
    return std::fabs(a.left - b.left) < kSameEdge && std::fabs(a.top - b.top) < kSameEdge &&
           std::fabs(a.right - b.right) < kSameEdge && std::fabs(a.bottom - b.bottom) < kSameEdge;
}

}  // namespace

RectF HitTracker::mapRect(const RectF& r) const {
    const float xs[4] = {r.left, r.right, r.right, r.left};
    const float ys[4] = {r.top, r.top, r.bottom, r.bottom};
    const auto& m = matrix;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        const float w = xs[i] * m[6] + ys[i] * m[7] + m[8];
        if (w == 0) return {};
        const float x = (xs[i] * m[0] + ys[i] * m[1] + m[2]) / w;
        const float y = (xs[i] * m[3] + ys[i] * m[4] + m[5]) / w;
        if (!std::isfinite(x) || !std::isfinite(y)) return {};
        if (i == 0) {
            minX = maxX = x;
            minY = maxY = y;
        } else {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    return {minX, minY, maxX, maxY};
}

bool HitTracker::intersectClip(std::uint64_t key, const RectF& rect) {
    const RectF m = mapRect(rect);
    const RectF r{std::max(m.left, clip.left), std::max(m.top, clip.top), std::min(m.right, clip.right),
                  std::min(m.bottom, clip.bottom)};
    if (!(r.right > r.left) || !(r.bottom > r.top)) return false;
    if (back.empty() || back.back().key != key || !sameRect(back.back().rect, r)) back.push_back({key, r});
    return pointerInside && key == hoveredKey && sameRect(r, hovered);
}

void HitTracker::concat(const std::array<float, 9>& g) {
    const auto& a = matrix;
    std::array<float, 9> out{};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            out[row * 3 + col] = a[row * 3] * g[col] + a[row * 3 + 1] * g[3 + col] + a[row * 3 + 2] * g[6 + col];
        }
    }
    matrix = out;
}

void HitTracker::pushState() {
    State s{};
    std::copy(matrix.begin(), matrix.end(), s.begin());
    s[9] = clip.left;
    s[10] = clip.top;
    s[11] = clip.right;
    s[12] = clip.bottom;
    saved.push_back(s);
}

void HitTracker::popState() {
    if (saved.empty()) return;
    const State& s = saved.back();
    std::copy(s.begin(), s.begin() + 9, matrix.begin());
    clip = {s[9], s[10], s[11], s[12]};
    saved.pop_back();
}

void HitTracker::beginDraw(std::int32_t saveCount, float width, float height) {
    baseSaveCount = saveCount;
    back.clear();
    saved.clear();
    swapPending = true;
    matrix = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    clip = {0, 0, width, height};
}

void HitTracker::abandonDraw() {
    back.clear();
    saved.clear();
    swapPending = false;
    matrix = {1, 0, 0, 0, 1, 0, 0, 0, 1};
}

bool HitTracker::commit() {
    if (swapPending) {
        std::swap(front, back);
        swapPending = false;
    }
    Region found;
    if (pointerInside) {
        for (auto it = front.rbegin(); it != front.rend(); ++it) {
            const RectF& r = it->rect;
            if (r.right > r.left && r.bottom > r.top && r.left <= px && px < r.right && r.top <= py && py < r.bottom) {
                found = *it;
                break;
            }
        }
    }
    const bool changed = found.key != hoveredKey || !sameRect(found.rect, hovered);
    hoveredKey = found.key;
    hovered = found.rect;
    return changed;
}

}  // namespace qv::ui
