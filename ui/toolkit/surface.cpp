#include "ui/toolkit/surface.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "ui/toolkit/canvas.h"
#include "ui/toolkit/ui_scale.h"

namespace qv::ui {

namespace {

thread_local Surface* tCurrentSurface = nullptr;
std::atomic<std::int32_t> gConcealment{0};

constexpr float kAnchorBand = 0.04f;
constexpr float kMoveTolerance = 0.51f;
constexpr int kPositionRounds = 8;
constexpr double kMaxStep = 1 << 24;

}  // namespace

float snapToAnchor(float pos, float size, float screen) {
    const float half = screen * 0.5f;
    const float centre = pos + size * 0.5f;
    if (screen * kAnchorBand > std::fabs(centre - half)) return half;
    return centre < half ? 0.0f : screen;
}

bool Surface::onTouchEvent(const TouchEvent&) { return false; }

bool Surface::onHover(const TouchEvent& event) { return hoverDelegate ? hoverDelegate(event) : false; }

bool Surface::onKey(int, bool, bool, bool) { return false; }

bool Surface::onRightClick(float px, float py, std::int32_t argument) {
    return rightClickDelegate ? rightClickDelegate(px, py, argument) : false;
}

bool Surface::passesThrough(float, float) { return false; }

bool Surface::onWheel(float, float, int) { return false; }

Surface* Surface::current() { return tCurrentSurface; }

void Surface::draw(Canvas& canvas) {
    // Restores the thread's current surface and the canvas's tracker even when
    // onDraw throws; the frame driver catches.
    struct Scope {
        Surface* previousSurface;
        Canvas& canvas;
        HitTracker* previousTracker;
        ~Scope() {
            canvas.tracker = previousTracker;
            tCurrentSurface = previousSurface;
        }
    } scope{tCurrentSurface, canvas, canvas.tracker};
    tCurrentSurface = this;
    authoredPlacement = false;
    if (!trackRegions) {
        onDraw(canvas);
        return;
    }
    regions.beginDraw(canvas.saveCount, static_cast<float>(width), static_cast<float>(height));
    canvas.tracker = &regions;
    try {
        onDraw(canvas);
    } catch (...) {
        regions.abandonDraw();
        throw;
    }
    canvas.tracker = scope.previousTracker;
    if (regions.commit()) dirty = true;
}

std::int32_t concealmentCounter() { return gConcealment.load(); }

void setConcealmentCounter(std::int32_t value) { gConcealment.store(value); }

bool concealed(const Surface& surface) {
    return surface.concealStamp != 0 && surface.concealStamp == gConcealment.load();
}

bool Surface::commitRegions() { return regions.commit(); }

void Surface::hide() {
    visible = false;
    needsRedraw = false;
    if (!trackRegions) return;
    regions.pointerInside = false;
    regions.px = 0;
    regions.py = 0;
    if (commitRegions()) dirty = true;
}

float Surface::scalePivotX() const {
    if (pivotX >= 0) return pivotX;
    if (defaultPivotX >= 0) return defaultPivotX;
    return snapToAnchor(static_cast<float>(x), static_cast<float>(width), static_cast<float>(ui_scale::screenWidth()));
}

float Surface::scalePivotY() const {
    if (pivotY >= 0) return pivotY;
    if (defaultPivotY >= 0) return defaultPivotY;
    return snapToAnchor(static_cast<float>(y), static_cast<float>(height),
                        static_cast<float>(ui_scale::screenHeight()));
}

Surface::Placement Surface::placement() const {
    const auto W = static_cast<float>(ui_scale::screenWidth());
    const auto H = static_cast<float>(ui_scale::screenHeight());
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    const float s = useSharedScale ? ui_scale::shared() : scale;

    if (authoredPlacement && W > 0 && H > 0 && w > 0 && h > 0) {
        const float unit = fixedUnit ? 1.0f : W * (1.0f / 1024.0f);
        const float fit = std::min(unit * boxHeight / h, unit * boxWidth / w) * placeScale;
        Placement p;
        p.width = w * fit;
        p.height = h * fit;
        p.scale = fit;
        p.x = W * anchorX - p.width * placePivotX + unit * offsetX;
        p.y = H * anchorY - p.height * placePivotY + unit * offsetY;
        return p;
    }
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);
    if (s > 0 && s != 1 && W > 0 && H > 0) {
        float px, py;
        if (useSharedScale) {
            px = pivotX >= 0 ? pivotX : snapToAnchor(fx, w, W);
            py = pivotY >= 0 ? pivotY : snapToAnchor(fy, h, H);
        } else {
            px = scalePivotX();
            py = scalePivotY();
        }
        return {(fx - px) * s + px, (fy - py) * s + py, w * s, h * s, s};
    }
    return {fx, fy, w, h, 1.0f};
}

void Surface::applyPosition(float tx, float ty) {
    for (int round = 0; round < kPositionRounds; ++round) {
        const Placement p = placement();
        const float s = p.scale <= 0 ? 1.0f : p.scale;
        const double fx = (static_cast<double>(tx) - p.x) / s;
        const double fy = (static_cast<double>(ty) - p.y) / s;
        // A target off every screen (or not a number) stops the walk instead
        // of overflowing the position.
        if (!(std::fabs(fx) < kMaxStep) || !(std::fabs(fy) < kMaxStep)) break;
        const long dx = std::lround(fx);
        const long dy = std::lround(fy);
        if (dx == 0 && dy == 0) break;
        x = static_cast<std::int32_t>(x + dx);
        y = static_cast<std::int32_t>(y + dy);
    }
    dirty = true;
}

void Surface::moveTo(float tx, float ty) {
    const Placement p = placement();
    if (std::fabs(p.x - tx) > kMoveTolerance || std::fabs(p.y - ty) > kMoveTolerance) applyPosition(tx, ty);
}

}  // namespace qv::ui
