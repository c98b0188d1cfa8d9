#include "shell/pcshell/shell_probe.h"

#include <SDL.h>

#include "platform/pc/window/main_window.h"
#include "testing/fonts/fonts.h"
#include "ui/toolkit/cairo/cairo_platform.h"

namespace pcshell {

void closeTestWindow() {
    pc::destroyMainWindow();
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
    }
}

bool PcShellProbe::startDrawing(PcShell& shell, std::string& error) {
    if (!shell.glSurface_.create(pc::mainWindow(), error, false, false, 1280, 720)) return false;
    shell.platform_ = std::make_unique<qv::render::CairoPlatform>(
        [](const std::string& name) { return qv::testing::installedFont(name); },
        [](const std::string& name) { return qv::testing::installedGameFont(name); });
    if (!shell.loginUi_) shell.loginUi_ = std::make_unique<qv::ui::LoginUi>(shell);
    shell.buildUiLayers();
    std::int32_t width = 0;
    std::int32_t height = 0;
    pc::clientSize(width, height);
    shell.viewport_.width = width;
    shell.viewport_.height = height;
    shell.running_ = true;
    return true;
}

}  // namespace pcshell
