#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ui/toolkit/surface.h"

namespace qv::ui {
class Platform;
}

namespace pcshell {

// The shell's own surfaces. Their drawing, input and layouts come with the
// shell's surfaces; here they exist with the state the shell's construction,
// world entry and shutdown touch.

// The short message in a dark pill near the bottom of the window. Starts
// hidden, above every ordinary surface, and lets touches through; `show`
// hides it again two seconds later. UI thread only.
class ToastSurface final : public qv::ui::Surface {
public:
    explicit ToastSurface(qv::ui::Platform* platform);
    ~ToastSurface() override;
    void onDraw(qv::ui::Canvas& canvas) override;
    // Text, place and size for the viewport at density `scale`; the previous
    // hide task is cancelled and a new one posted 2000 ms later. Returns the
    // new hide task's id.
    std::int32_t show(const std::string& text, std::int32_t viewportWidth, std::int32_t viewportHeight, float scale);

    qv::ui::Platform* platform = nullptr;
    std::string text;
    float toastScale = 1.0f;
    std::int32_t hideTask = 0;  // the pending hide task's id, 0 when none
};

// Shows a bridged copy of the 3D scene stretched over the window, as a still
// picture under the UI; takes every touch.
class BridgeSurface final : public qv::ui::Surface {
public:
    void onDraw(qv::ui::Canvas& canvas) override;
    bool onTouchEvent(const qv::ui::TouchEvent& event) override;

    std::int32_t bitmap = 0;
    std::int32_t bitmapWidth = 0;
    std::int32_t bitmapHeight = 0;
    // Runs each time the surface has drawn itself, bitmap or not.
    std::function<void()> onDrawn = [] {};
};

}  // namespace pcshell
