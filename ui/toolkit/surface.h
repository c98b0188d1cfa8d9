#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ui/toolkit/hit_tracker.h"
#include "ui/toolkit/life_token.h"

namespace qv::ui {

class Canvas;
struct TouchEvent;

// The scaling anchor of one axis: the screen centre when the surface's centre
// lies within 4 % of the screen size from it, else the near edge (0 or screen).
float snapToAnchor(float pos, float size, float screen);

// The base of every panel, HUD element, dialog and overlay. A surface owns a
// rectangle in unscaled screen pixels, its visibility and redraw flags, a
// placement model that maps the design rectangle onto the screen, a life
// token for callbacks that may outlive it and the hit regions it records
// while it draws. UI thread only (the life token's flag is atomic).
class Surface {
public:
    struct Placement {
        float x = 0;
        float y = 0;
        float width = 0;
        float height = 0;
        float scale = 1.0f;
    };

    Surface() = default;
    virtual ~Surface() = default;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    virtual void onDraw(Canvas& canvas) = 0;
    virtual bool onTouchEvent(const TouchEvent& event);
    // Movement without a pressed button; answered by `hoverDelegate` when set.
    virtual bool onHover(const TouchEvent& event);
    // `key` is a Windows virtual-key code; `repeat` marks an auto-repeated key-down.
    virtual bool onKey(int key, bool ctrl, bool shift, bool repeat);
    virtual bool onRightClick(float x, float y, std::int32_t argument);
    // True when the point does not belong to the surface.
    virtual bool passesThrough(float x, float y);
    virtual bool onWheel(float x, float y, int delta);

    // Draws the surface for the frame into `canvas`: publishes it as the
    // thread's current surface, and with `trackRegions` records the hit
    // regions and marks the surface dirty when the hover changed. An
    // exception of onDraw passes on with the current surface, the canvas's
    // tracker and the region recording put back as they were.
    void draw(Canvas& canvas);
    // The surface that is drawing on this thread, or null.
    static Surface* current();

    void hide();
    bool commitRegions();
    Placement placement() const;
    // Moves the placed top-left onto (x, y) unless it is within 0.51 px already.
    void moveTo(float x, float y);
    void applyPosition(float x, float y);
    // The pivot the surface scales about when it uses its own scale.
    float scalePivotX() const;
    float scalePivotY() const;

    bool visible = false;
    // The surface takes pointer input; one that never does (the toast) clears it.
    bool interactive = true;
    // Points may pass through to what lies below; asked point by point
    // through `passesThrough`.
    bool mayPassThrough = false;
    // Copied into the surface host's press-origin flag by a first press.
    bool pressOrigin = true;
    // The keyboard-modal flag: the shell offers no key to surfaces below this
    // one, consumed or not, and the surface host gives it presses outside its
    // rectangle as well.
    bool blocksKeysBelow = false;
    // Placed above every surface without the flag, for drawing and hit tests.
    bool topLayer = false;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 1;
    std::int32_t height = 1;
    bool dirty = true;
    bool needsRedraw = false;
    // The last draw was animated: redrawn 0.05 s after it even when clean.
    bool animated = false;
    double lastDrawTime = 0;
    // The surface follows the pointer while it hovers (`regions` holds where).
    bool tracksHover = false;
    // The concealment counter's value when the game UI concealed the surface;
    // it draws fully transparent while the stamp equals the current value.
    std::int32_t concealStamp = 0;
    // A piece of the HUD (not a menu), for the world warm-up's counters.
    bool hudFlag = false;
    std::string name;
    float opacity = 1.0f;
    float extraScaleOffset = 0.0f;
    bool useSharedScale = false;
    float scale = 1.0f;
    float defaultPivotX = -1;
    float defaultPivotY = -1;
    float pivotX = -1;
    float pivotY = -1;
    // Authored screens drawn by the surface do not install their placement.
    bool manualPlacement = false;
    bool authoredPlacement = false;
    // One design unit is one pixel instead of screen width / 1024.
    bool fixedUnit = false;
    float anchorX = 0;
    float anchorY = 0;
    float placePivotX = 0;
    float placePivotY = 0;
    float offsetX = 0;
    float offsetY = 0;
    float boxWidth = 0;
    float boxHeight = 0;
    float placeScale = 1.0f;
    LifeToken life;
    bool trackRegions = false;
    HitTracker regions;
    std::function<bool(const TouchEvent&)> hoverDelegate;
    std::function<bool(float, float, std::int32_t)> rightClickDelegate;
};

// The process-wide concealment counter: the game UI stamps the surfaces it
// conceals with its current value and moves it on to show them all again.
std::int32_t concealmentCounter();
void setConcealmentCounter(std::int32_t value);
// The surface carries the current non-zero stamp: it counts as transparent.
bool concealed(const Surface& surface);

}  // namespace qv::ui
