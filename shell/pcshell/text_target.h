#pragma once

#include <cstdint>

#include "ui/toolkit/rect.h"

namespace pcshell {

// What has the keyboard: a dialog, a text field or the chat line. At most one
// target has the focus at a time. UI thread only.
class TextTarget {
public:
    virtual ~TextTarget() = default;
    // One typed character as a Unicode code point.
    virtual void input(std::uint32_t codePoint) = 0;
    // A key press (Windows virtual-key code); true when handled.
    virtual bool key(std::int32_t virtualKey, bool ctrl, bool shift) = 0;
    // Where the input method's composition window goes, in window coordinates.
    virtual qv::ui::RectF caretRect() = 0;
    virtual void setFocused(bool focused) = 0;
};

}  // namespace pcshell
