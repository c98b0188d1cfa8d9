#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "ui/toolkit/rect.h"

namespace qv::ui {

// The hover state and hit regions of a surface. While the surface draws, the
// recording canvas follows its transforms and clips here, and each control
// that registers its rectangle learns whether it is the hovered one, so hover
// is drawn in the same pass without a layout pass of its own. UI thread only.
struct HitTracker {
    struct Region {
        std::uint64_t key = 0;  // the drawn control (its address or id)
        RectF rect;
    };
    using State = std::array<float, 13>;  // the matrix, then the clip

    bool pointerInside = false;
    float px = 0;
    float py = 0;
    std::uint64_t hoveredKey = 0;
    RectF hovered;
    std::int32_t baseSaveCount = 1;
    // Row-major 3x3: scale x, skew x, translate x, skew y, scale y, translate y, perspective.
    std::array<float, 9> matrix{1, 0, 0, 0, 1, 0, 0, 0, 1};
    RectF clip;
    std::vector<State> saved;
    bool swapPending = false;
    std::vector<Region> front;
    std::vector<Region> back;

    // Registers a hit region (the rectangle mapped and clipped) and tells
    // whether it is the hovered one. Nothing is recorded when it is clipped away.
    bool intersectClip(std::uint64_t key, const RectF& rect);
    // current = current x m: `m` applies to points first.
    void concat(const std::array<float, 9>& m);
    // Bounding box of the mapped corners; empty when a corner does not map.
    RectF mapRect(const RectF& rect) const;
    void pushState();
    void popState();

    // Starts the region list of a new draw over a surface of the given size.
    void beginDraw(std::int32_t saveCount, float width, float height);
    // Drops what a draw that failed recorded: the front list stays.
    void abandonDraw();
    // Takes the list of the finished draw and picks the region under the
    // pointer (later-drawn regions win); true when the hover changed.
    bool commit();
};

}  // namespace qv::ui
