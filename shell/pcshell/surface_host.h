#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace qv::ui {
class Surface;
struct TouchEvent;
}  // namespace qv::ui

namespace pcshell {

// One layer of shown surfaces (0 the login side, 1 the game side): where they
// are placed, who holds which pointer, and the recorded draw lists. The
// routing and recording come with the surface host; here it exists with its
// construction and the forgetting that leaving the world does.
class SurfaceHost {
public:
    using Source = std::function<std::vector<qv::ui::Surface*>()>;

    SurfaceHost(std::int32_t index, Source source);
    SurfaceHost(const SurfaceHost&) = delete;
    SurfaceHost& operator=(const SurfaceHost&) = delete;

    // Captures, background pointers and the last event go; the press-origin
    // flag becomes true, the gesture flag false.
    void clearTargets();
    // Everything it knew of the surfaces: targets, source and placements.
    void forget();

    const std::int32_t index;
    bool enabled = false;
    std::function<void(const qv::ui::TouchEvent&)> background;
    std::function<void(qv::ui::Surface&)> outsidePress;
    std::function<void(qv::ui::Surface&, const char* error)> surfaceError;
    float rawOffsetX = 0;
    float rawOffsetY = 0;
    Source source;
    std::vector<qv::ui::Surface*> placements;
    std::vector<qv::ui::Surface*> liveSurfaces;
    std::vector<std::int32_t> capturedPointers;
    std::vector<std::int32_t> backgroundPointers;
    std::vector<std::int32_t> lastEventPointers;
    bool pressOrigin = true;
    bool gestureActive = false;
    qv::ui::Surface* hoverTarget = nullptr;
};

}  // namespace pcshell
