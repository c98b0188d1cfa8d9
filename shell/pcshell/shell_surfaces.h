#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/pcshell/text_target.h"
#include "ui/toolkit/surface.h"

namespace qv::ui {
class Platform;
}

namespace pcshell {

// The shell's own surfaces. Their drawing, input and layouts come with the
// shell's surfaces; here they exist with the state the shell's construction,
// world entry and shutdown touch.

// The short message at the bottom of the window; starts hidden.
class ToastSurface final : public qv::ui::Surface {
public:
    explicit ToastSurface(qv::ui::Platform* platform);
    void onDraw(qv::ui::Canvas& canvas) override;

    qv::ui::Platform* platform = nullptr;
    std::string text;
    float toastScale = 1.0f;
    std::int32_t hideTask = 0;  // the pending hide task's id, 0 when none
};

// Shows a bridged copy of the 3D scene as a still picture under the UI.
class BridgeSurface final : public qv::ui::Surface {
public:
    void onDraw(qv::ui::Canvas& canvas) override;

    std::int32_t bitmap = 0;
    std::int32_t bitmapWidth = 0;
    std::int32_t bitmapHeight = 0;
};

// An editable text: a login field by key, or a field embedded in a panel.
class FieldSurface final : public qv::ui::Surface, public TextTarget {
public:
    FieldSurface(qv::ui::Platform* platform, std::string key);
    void onDraw(qv::ui::Canvas& canvas) override;
    void input(std::uint32_t codePoint) override;
    bool key(std::int32_t virtualKey, bool ctrl, bool shift) override;
    qv::ui::RectF caretRect() override;
    void setFocused(bool focused) override;

    qv::ui::Platform* platform = nullptr;
    std::string fieldKey;
    std::u32string text;
    bool focused = false;
};

}  // namespace pcshell
