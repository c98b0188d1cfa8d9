// The mouse wheel of the main window: the UI surface under the pointer gets
// it first, and only when none takes it does it zoom the world camera.
// Outside the world the wheel does nothing. UI thread only.
#include <algorithm>
#include <cstdint>

#include "shell/pcshell/pc_shell.h"
#include "shell/pcshell/surface_host.h"
#include "ui/gameui/game_ui.h"
#include "ui/menus/game_guide.h"

namespace pcshell {
namespace {

constexpr std::int32_t kNotch = 120;
constexpr float kZoomLimit = 6.0f;
constexpr std::int32_t kZoomInput = 1;

}  // namespace

void PcShell::wheel(std::int32_t delta, std::int32_t x, std::int32_t y) {
    if (worldState_ != 1 || !nativeWorld_ || delta == 0) return;
    if (gameUi_ && gameUi_->guide != nullptr && gameUi_->guide->visible) return;
    std::int32_t notches = delta / kNotch;
    if (notches == 0) notches = delta > 0 ? 1 : -1;
    const bool taken = gameHost_ && gameHost_->wheelAt(static_cast<float>(x), static_cast<float>(y), notches);
    if (!taken) {
        const float zoom = std::clamp(-static_cast<float>(delta) / kNotch, -kZoomLimit, kZoomLimit);
        nativeWorldPort_.cameraInput(kZoomInput, zoom);
    }
    redrawRequested = true;
}

}  // namespace pcshell
