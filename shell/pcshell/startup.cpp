// The shell's start-up and main loop as far as the shell object needs them:
// the data folder, the main window with its GL surface and the login side's
// controller; a loop that pumps, runs the UI tasks and presents black frames
// until the window closes.
#include <GLES3/gl3.h>

#include <string>

#include "core/diag/log.h"
#include "platform/pc/files/ensure_directory.h"
#include "platform/pc/folders/data_folders.h"
#include "platform/pc/tasks/task_queue.h"
#include "platform/pc/window/main_window.h"
#include "platform/pc/window/message_pump.h"
#include "shell/pcshell/pc_shell.h"
#include "ui/login/login_ui.h"

namespace pcshell {
namespace {

constexpr std::int32_t kTasksPerTurn = 256;
constexpr std::int32_t kIdleWaitMs = 16;

}  // namespace

bool PcShell::start(std::string& error) {
    uiThreadRegistry().makeCallerOwner();
    dataRoot_ = pc::localDataDir();
    ensureDirectory(dataRoot_);
    ensureDirectory(dataRoot_ + "/files");

    pc::WindowCallbacks callbacks = windowCallbacks();
    const std::u16string title = options_.launcher ? u"LumoraQV Launcher" : windowTitle(std::string());
    if (!pc::createMainWindow(title, options_.width, options_.height, std::move(callbacks), error)) return false;
    if (!glSurface_.create(pc::mainWindow(), error, false, false, 1280, 720)) return false;
    pc::debugLog("GL: " + glSurface_.info);
    loginUi_ = std::make_unique<qv::ui::LoginUi>();
    return true;
}

int PcShell::run() {
    // A close asked for while the shell started is not forgotten.
    running_ = !quitRequested_.load();
    bool shown = false;
    while (running_ && pc::pumpMessages()) {
        uiThreadRegistry().runDue(kTasksPerTurn);
        if (!running_) break;
        std::int32_t width = 0;
        std::int32_t height = 0;
        glSurface_.size(width, height);
        if (width > 0 && height > 0) {
            glViewport(0, 0, width, height);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            glSurface_.swapBuffers();
        }
        if (!shown) {
            pc::showMainWindow();  // once the first black frame is on screen
            shown = true;
        }
        if (running_) pc::waitMessages(kIdleWaitMs);
    }
    running_ = false;
    quitRequested_.store(true);
    if (worldState_ == 1) leaveWorld(false, nullptr);
    return 0;
}

}  // namespace pcshell
