#include "ui/toolkit/cairo/path.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "ui/toolkit/cairo/list_reader.h"
#include "ui/toolkit/draw_list.h"

namespace qv::render {

namespace {

// Cairo keeps coordinates as 24.8 fixed point; points beyond this are pinned.
constexpr double kCoordinateLimit = 4.0e6;

double clampCoordinate(double v) { return std::clamp(v, -kCoordinateLimit, kCoordinateLimit); }

// A direction value truncated to an integer is 1 for counter-clockwise.
bool counterClockwise(float direction) { return direction >= 1.0f && direction < 2.0f; }

constexpr double kDegrees = std::numbers::pi / 180.0;

}  // namespace

void Path::ensureContour() {
    if (!contourOpen_) moveTo(lastMoveX_, lastMoveY_);
}

void Path::moveTo(float x, float y) {
    verbs_.push_back(kMove);
    points_.insert(points_.end(), {x, y});
    contourOpen_ = true;
    lastMoveX_ = lastX_ = x;
    lastMoveY_ = lastY_ = y;
}

void Path::lineTo(float x, float y) {
    ensureContour();
    verbs_.push_back(kLine);
    points_.insert(points_.end(), {x, y});
    lastX_ = x;
    lastY_ = y;
}

void Path::quadTo(float x1, float y1, float x2, float y2) {
    ensureContour();
    const float cx1 = lastX_ + 2.0f / 3.0f * (x1 - lastX_), cy1 = lastY_ + 2.0f / 3.0f * (y1 - lastY_);
    const float cx2 = x2 + 2.0f / 3.0f * (x1 - x2), cy2 = y2 + 2.0f / 3.0f * (y1 - y2);
    cubicTo(cx1, cy1, cx2, cy2, x2, y2);
}

void Path::cubicTo(float x1, float y1, float x2, float y2, float x3, float y3) {
    ensureContour();
    verbs_.push_back(kCubic);
    points_.insert(points_.end(), {x1, y1, x2, y2, x3, y3});
    lastX_ = x3;
    lastY_ = y3;
}

void Path::close() {
    if (!contourOpen_) return;
    verbs_.push_back(kClose);
    contourOpen_ = false;
    lastX_ = lastMoveX_;
    lastY_ = lastMoveY_;
}

void Path::addRect(float l, float t, float r, float b, bool ccw) {
    moveTo(l, t);
    if (ccw) {
        lineTo(l, b);
        lineTo(r, b);
        lineTo(r, t);
    } else {
        lineTo(r, t);
        lineTo(r, b);
        lineTo(l, b);
    }
    close();
}

void Path::arcSegments(float cx, float cy, float rx, float ry, double a0, double sweep) {
    const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (std::numbers::pi / 2) - 1e-9)));
    const double step = sweep / n;
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    double a = a0;
    for (int i = 0; i < n; ++i) {
        const double b = a + step;
        const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
        cubicTo(static_cast<float>(cx + rx * (ca - k * sa)), static_cast<float>(cy + ry * (sa + k * ca)),
                static_cast<float>(cx + rx * (cb + k * sb)), static_cast<float>(cy + ry * (sb - k * cb)),
                static_cast<float>(cx + rx * cb), static_cast<float>(cy + ry * sb));
        a = b;
    }
}

void Path::addOval(float l, float t, float r, float b, bool ccw) {
    const float cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
    moveTo(cx, t);
    arcSegments(cx, cy, rx, ry, -std::numbers::pi / 2, ccw ? -2 * std::numbers::pi : 2 * std::numbers::pi);
    close();
}

void Path::addRoundRect(float l, float t, float r, float b, float rx, float ry, bool ccw) {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    if (!(rx > 0) || !(ry > 0)) {
        addRect(l, t, r, b, ccw);
        return;
    }
    const float w = r - l, h = b - t;
    const float scale = std::min({1.0f, w / (2 * rx), h / (2 * ry)});
    rx *= scale;
    ry *= scale;
    const double q = std::numbers::pi / 2;
    if (!ccw) {
        moveTo(l + rx, t);
        lineTo(r - rx, t);
        arcSegments(r - rx, t + ry, rx, ry, -q, q);
        lineTo(r, b - ry);
        arcSegments(r - rx, b - ry, rx, ry, 0, q);
        lineTo(l + rx, b);
        arcSegments(l + rx, b - ry, rx, ry, q, q);
        lineTo(l, t + ry);
        arcSegments(l + rx, t + ry, rx, ry, 2 * q, q);
    } else {
        moveTo(l + rx, t);
        arcSegments(l + rx, t + ry, rx, ry, -q, -q);
        lineTo(l, b - ry);
        arcSegments(l + rx, b - ry, rx, ry, 2 * q, -q);
        lineTo(r - rx, b);
        arcSegments(r - rx, b - ry, rx, ry, q, -q);
        lineTo(r, t + ry);
        arcSegments(r - rx, t + ry, rx, ry, 0, -q);
    }
    close();
}

void Path::addCircle(float cx, float cy, float radius, bool ccw) {
    if (radius > 0) addOval(cx - radius, cy - radius, cx + radius, cy + radius, ccw);
}

void Path::arcTo(float l, float t, float r, float b, float startDeg, float sweepDeg, bool forceMove) {
    if (r - l < 0 || b - t < 0) return;
    if (!std::isfinite(startDeg) || !std::isfinite(sweepDeg)) {
        poisoned_ = true;
        return;
    }
    if (verbs_.empty()) forceMove = true;
    const float cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
    const double sweep = std::clamp<double>(sweepDeg, -360, 360) * kDegrees;
    const double start = static_cast<double>(std::fmod(startDeg, 360.0f)) * kDegrees;
    const auto sx = static_cast<float>(cx + rx * std::cos(start)), sy = static_cast<float>(cy + ry * std::sin(start));
    if (forceMove) {
        moveTo(sx, sy);
    } else {
        lineTo(sx, sy);
    }
    if (sweep != 0) arcSegments(cx, cy, rx, ry, start, sweep);
}

bool Path::finite() const {
    return !poisoned_ && std::all_of(points_.begin(), points_.end(), [](float v) { return std::isfinite(v); });
}

void Path::emit(cairo_t* cr, const cairo_matrix_t& m) const {
    std::size_t p = 0;
    const auto map = [&](double& x, double& y) {
        cairo_matrix_transform_point(&m, &x, &y);
        x = clampCoordinate(x);
        y = clampCoordinate(y);
    };
    for (Verb v : verbs_) {
        switch (v) {
            case kMove:
            case kLine: {
                double x = points_[p], y = points_[p + 1];
                p += 2;
                map(x, y);
                if (v == kMove) {
                    cairo_move_to(cr, x, y);
                } else {
                    cairo_line_to(cr, x, y);
                }
                break;
            }
            case kCubic: {
                double x1 = points_[p], y1 = points_[p + 1], x2 = points_[p + 2], y2 = points_[p + 3];
                double x3 = points_[p + 4], y3 = points_[p + 5];
                p += 6;
                map(x1, y1);
                map(x2, y2);
                map(x3, y3);
                cairo_curve_to(cr, x1, y1, x2, y2, x3, y3);
                break;
            }
            case kClose: cairo_close_path(cr); break;
        }
    }
}

Bounds Path::bounds(const cairo_matrix_t& m) const {
    Bounds b;
    for (std::size_t p = 0; p + 1 < points_.size(); p += 2) {
        double x = points_[p], y = points_[p + 1];
        cairo_matrix_transform_point(&m, &x, &y);
        if (p == 0) {
            b = {x, y, x, y};
        } else {
            b.left = std::min(b.left, x);
            b.top = std::min(b.top, y);
            b.right = std::max(b.right, x);
            b.bottom = std::max(b.bottom, y);
        }
    }
    return b;
}

Path readPath(ListReader& in) {
    using namespace qv::ui::draw_list;
    Path path;
    const std::uint8_t fill = in.byte();
    if (fill > kInverseEvenOdd) throw std::runtime_error("Path.FillType");
    path.fillType = fill;
    const std::int32_t verbCount = in.i32();
    if (verbCount < 0) throw std::runtime_error("Path");
    in.require(static_cast<std::size_t>(verbCount), 1);
    std::vector<std::uint8_t> verbs(static_cast<std::size_t>(verbCount));
    for (std::uint8_t& v : verbs) v = in.byte();
    const std::int32_t valueCount = in.i32();
    if (valueCount < 0) throw std::runtime_error("Path");
    in.require(static_cast<std::size_t>(valueCount), 4);
    std::vector<float> values(static_cast<std::size_t>(valueCount));
    for (float& v : values) v = in.f32();

    std::size_t next = 0;
    const auto take = [&](std::size_t n) -> const float* {
        if (n > values.size() - next) throw std::runtime_error("Path noktaları");
        const float* p = values.data() + next;
        next += n;
        return p;
    };
    for (std::uint8_t verb : verbs) {
        switch (verb) {
            case kMoveTo: {
                const float* v = take(2);
                path.moveTo(v[0], v[1]);
                break;
            }
            case kLineTo: {
                const float* v = take(2);
                path.lineTo(v[0], v[1]);
                break;
            }
            case kQuadTo: {
                const float* v = take(4);
                path.quadTo(v[0], v[1], v[2], v[3]);
                break;
            }
            case kCubicTo: {
                const float* v = take(6);
                path.cubicTo(v[0], v[1], v[2], v[3], v[4], v[5]);
                break;
            }
            case kClose: path.close(); break;
            case kAddRect: {
                const float* v = take(5);
                path.addRect(v[0], v[1], v[2], v[3], counterClockwise(v[4]));
                break;
            }
            case kAddOval: {
                const float* v = take(5);
                path.addOval(v[0], v[1], v[2], v[3], counterClockwise(v[4]));
                break;
            }
            case kAddRoundRect: {
                const float* v = take(7);
                path.addRoundRect(v[0], v[1], v[2], v[3], v[4], v[5], counterClockwise(v[6]));
                break;
            }
            case kAddCircle: {
                const float* v = take(4);
                path.addCircle(v[0], v[1], v[2], counterClockwise(v[3]));
                break;
            }
            case kArcTo: {
                const float* v = take(7);
                path.arcTo(v[0], v[1], v[2], v[3], v[4], v[5], v[6] != 0);
                break;
            }
            default: throw std::runtime_error("Bilinmeyen yol komutu " + std::to_string(verb));
        }
    }
    return path;
}

}  // namespace qv::render
