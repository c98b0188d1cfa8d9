#include "platform/pc/window/pointer.h"

#include "platform/pc/window/main_window.h"

namespace pc {

void setCursorVisible(bool show) { mainWindowState().cursorVisible = show; }

bool updateCursorClip() { return false; }

}  // namespace pc
