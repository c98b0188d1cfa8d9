#pragma once

#include <functional>

#include "ui/toolkit/surface.h"

namespace qv::ui {

// The launcher's settings window (graphics, camera, sound and interface).
// The pages come with the settings windows; the shell opens it and closes it
// through the posted close.
class LauncherOptions final : public Surface {
public:
    void onDraw(Canvas& canvas) override;

    // Asks the owner to close the window; the owner destroys it from a task.
    std::function<void()> onClose;
};

}  // namespace qv::ui
