#pragma once

// Pointer visibility and confinement as the window procedure uses them. The
// pointer stays the desktop's own and is never confined yet: these keep their
// places for the cursor services.
namespace pc {

void setCursorVisible(bool show);

// True when the pointer is confined now.
bool updateCursorClip();

}  // namespace pc
