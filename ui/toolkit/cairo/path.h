#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

namespace qv::render {

class ListReader;

struct Bounds {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return !(right > left) || !(bottom > top); }
};

// A path as the replay draws it: move, line, cubic and close verbs over
// points (quadratics and arcs are turned into cubics when added). Follows the
// drawing model's rules for contours: a line or curve without a current
// contour starts one at the last move point.
class Path {
public:
    enum Verb : std::uint8_t { kMove, kLine, kCubic, kClose };

    void moveTo(float x, float y);
    void lineTo(float x, float y);
    void quadTo(float x1, float y1, float x2, float y2);
    void cubicTo(float x1, float y1, float x2, float y2, float x3, float y3);
    void close();

    void addRect(float l, float t, float r, float b, bool ccw);
    // Starts at the top of the oval.
    void addOval(float l, float t, float r, float b, bool ccw);
    // Radii above half the size are scaled down together; <= 0 gives a rectangle.
    void addRoundRect(float l, float t, float r, float b, float rx, float ry, bool ccw);
    void addCircle(float cx, float cy, float radius, bool ccw);
    // An arc of the oval from `startDeg` over `sweepDeg` (clockwise on screen
    // for positive sweeps), joined to the path by a line unless `forceMove`.
    void arcTo(float l, float t, float r, float b, float startDeg, float sweepDeg, bool forceMove);

    bool empty() const { return verbs_.empty(); }
    bool finite() const;
    std::uint8_t fillType = 0;  // draw_list::FillType
    bool inverse() const { return fillType >= 2; }
    bool evenOdd() const { return (fillType & 1) != 0; }

    // Emits the path into `cr` with every point mapped through `m` and
    // clamped to a range Cairo's fixed-point numbers hold; Cairo's own
    // matrix then applies as usual (the replay keeps it at identity and maps
    // to device space here).
    void emit(cairo_t* cr, const cairo_matrix_t& m) const;
    // Bounding box of the points mapped through `m` (control points included).
    Bounds bounds(const cairo_matrix_t& m) const;

    const std::vector<Verb>& verbs() const { return verbs_; }
    const std::vector<float>& points() const { return points_; }

private:
    void ensureContour();
    void arcSegments(float cx, float cy, float rx, float ry, double startRad, double sweepRad);

    std::vector<Verb> verbs_;
    std::vector<float> points_;
    bool contourOpen_ = false;
    bool poisoned_ = false;  // an arc with an angle that is not a number
    float lastMoveX_ = 0, lastMoveY_ = 0;
    float lastX_ = 0, lastY_ = 0;
};

// Reads a path of the draw list (fill type, verbs, values) with the replay's
// checks: "Path.FillType", "Path", "Path noktaları", "Bilinmeyen yol komutu N".
Path readPath(ListReader& in);

}  // namespace qv::render
