#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "ui/toolkit/touch_event.h"

namespace qv::ui {
class Surface;
}

namespace pcshell {

// One layer of shown surfaces (index 0 the login side, 1 the game side): where
// each is placed, the draw list it recorded last, who holds which pointer in
// the current gesture, and the surface under the hovering mouse.
//
// Call flow, all on the UI thread (the host takes no lock):
// - the frame routine runs `layout` once per frame, and the mouse, key and
//   right-click handlers run it before they route; it records again only the
//   surfaces whose look may have changed and reuses the other draw lists;
// - the mouse handler runs `dispatch` for every left-button event: a press
//   starts a gesture (cancelling one still open), further pointers join it,
//   moves, releases and cancels go to whoever captured the pointer, and what
//   no surface takes goes to the background handler (the 3D world);
// - hover without a button goes through `hover`.
// Handlers called during a delivery may create or destroy surfaces: every
// delivery after the first re-fetches the surface list (`sync`), and a
// capture whose surface left the list is emptied, never used.
class SurfaceHost {
public:
    using Source = std::function<std::vector<qv::ui::Surface*>()>;
    using DrawList = std::shared_ptr<const std::vector<std::uint8_t>>;

    // One shown surface in drawing order: its on-screen rectangle in window
    // pixels (rounded, at least 1 x 1), its opacity and scale, five flags
    // copied from it and the draw list it recorded (made in its own
    // coordinates, placed at x, y when composed).
    struct Placement {
        qv::ui::Surface* surface = nullptr;
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t width = 1;
        std::int32_t height = 1;
        float opacity = 1.0f;
        float scale = 1.0f;
        bool interactive = true;
        bool pressOrigin = true;
        bool catchesOutside = false;  // the modal byte: presses outside belong to it too
        bool topLayer = false;
        bool mayPassThrough = false;
        std::uint64_t serial = 0;  // the recording serial of the draw list; 0: never recorded
        DrawList drawList;

        bool contains(float px, float py) const;
    };

    // The pointers one surface captured in the current gesture; the surface
    // becomes null once it died. `active`: it took the first press.
    struct CaptureRecord {
        qv::ui::Surface* surface = nullptr;
        std::vector<std::int32_t> ids;
        bool active = false;
    };

    SurfaceHost(std::int32_t index, Source source);
    SurfaceHost(const SurfaceHost&) = delete;
    SurfaceHost& operator=(const SurfaceHost&) = delete;

    // The per-frame update: the shown surfaces in two passes (without, then
    // with the top-layer flag), each recorded again or reused; true when
    // anything on screen may have changed.
    bool layout();
    // The per-surface step of `layout`: appends the surface's placement.
    void recordSurface(qv::ui::Surface& surface);
    // Refreshes the placements from the surface list without recording.
    void sync();

    void dispatch(const qv::ui::TouchEvent& event);
    // A cancel to every captured surface and to the background; true when
    // there was a capture record.
    bool cancelAll(const qv::ui::TouchEvent& event);
    bool deliver(qv::ui::Surface* surface, const qv::ui::TouchEvent& event, const std::vector<std::int32_t>& ids,
                 std::int32_t action, std::int32_t pointerId);
    void pruneDead();
    // True when a captured surface took the pointer, false when the background did.
    bool addPointer(const qv::ui::TouchEvent& event, std::int32_t pointerId);
    const Placement* findPlacement(const qv::ui::Surface* surface) const;
    // The topmost interactive placement that takes the point; `outside` is
    // set when it is a modal one and the point lies outside it.
    const Placement* hitTest(float x, float y, bool& outside);
    // Hover-move to the surface under the point (hover-exit to the one it
    // left); true when a surface is hovered now.
    bool hover(float x, float y, double time, bool enabled);

    void pointerDown(const qv::ui::TouchEvent& event, std::int32_t pointerId, float x, float y, bool first);
    bool pointerUp(const qv::ui::TouchEvent& event, std::int32_t pointerId);
    void deliverBackground(const qv::ui::TouchEvent& event, const std::vector<std::int32_t>& ids,
                           std::int32_t action, std::int32_t pointerId);
    // A surface covers the point and does not let it through.
    bool isBlocked(float x, float y);
    // Offers a wheel of `notches` to the topmost surface under the point, in
    // its own units; false when none is there, the point passes through it,
    // or its handler declines or throws a standard exception.
    bool wheelAt(float x, float y, std::int32_t notches);
    qv::ui::TouchEvent localEvent(const qv::ui::TouchEvent& event, const std::vector<std::int32_t>& ids,
                                  std::int32_t action, std::int32_t pointerId, float originX, float originY,
                                  float scale) const;
    // Captures, background pointers and the last event go; press origin
    // true, no gesture.
    void clearTargets();
    // Everything it knew of the surfaces: targets, source and placements
    // (leaving the world).
    void forget();

    // Listed in the last fetched surface list.
    bool alive(const qv::ui::Surface* surface) const;
    // Alive and visible.
    bool shown(const qv::ui::Surface* surface) const;

    bool enabled = false;
    std::function<void(const qv::ui::TouchEvent&)> background;
    std::function<void(qv::ui::Surface*)> outsidePress;
    std::function<void(qv::ui::Surface&, const std::exception&)> surfaceError;
    std::int32_t recordedThisLayout = 0;
    std::int32_t reusedThisLayout = 0;
    double recordMsThisLayout = 0;
    std::uint64_t recordedBytesThisLayout = 0;
    float rawOffsetX = 0;
    float rawOffsetY = 0;
    const std::int32_t index;
    Source source;
    std::vector<Placement> placements;
    std::vector<qv::ui::Surface*> liveSurfaces;
    std::uint64_t recordingSerial = 0;  // grows with every recording, never reset
    std::vector<CaptureRecord> captures;
    std::vector<std::int32_t> backgroundPointers;
    qv::ui::TouchEvent lastEvent;
    bool pressOriginFlag = true;
    bool gestureActive = false;
    qv::ui::Surface* hoverTarget = nullptr;

private:
    std::vector<qv::ui::Surface*> fetch() const;
    // The event in the surface's coordinates: its placement's origin and
    // scale, or its own position at scale 1 without one.
    qv::ui::TouchEvent surfaceEvent(const qv::ui::Surface& surface, const qv::ui::TouchEvent& event,
                                    const std::vector<std::int32_t>& ids, std::int32_t action,
                                    std::int32_t pointerId) const;
    Placement* placementOf(const qv::ui::Surface* surface);
    // Pointer `id` goes to a surface that takes it, else to the background.
    bool offerDown(const qv::ui::TouchEvent& event, std::int32_t pointerId, const Placement& hit);

    std::vector<Placement> building_;
    bool changed_ = false;
};

}  // namespace pcshell
