#include "shell/run/normal_run.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/diag/log.h"
#include "platform/pc/crash/crash_watch.h"
#include "platform/pc/cursor/cursor_file.h"
#include "platform/pc/folders/data_folders.h"
#include "platform/pc/gl/gl_surface.h"
#include "platform/pc/process/process.h"
#include "platform/pc/tasks/task_queue.h"
#include "platform/pc/window/main_window.h"
#include "platform/pc/window/message_pump.h"

// Call flow: options and data root, crash watcher, main window, GL surface,
// then the main loop (tasks, frame, pump, idle wait) until the window is
// asked to close; then everything is torn down in reverse order.
namespace pcshell {
namespace {

constexpr const char* kVersion = "0.1.0";
constexpr int kBuildNumber = 475;
constexpr int kStartFailed = 1;
constexpr std::int32_t kIdleWaitMs = 16;
constexpr std::int32_t kTasksPerTurn = 64;

struct Options {
    std::int32_t width = 1280;
    std::int32_t height = 720;
    bool console = false;
    bool launcher = false;
};

std::string withForwardSlashes(std::string path) {
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

// "1920x1080": each side read like atoi; a value without 'x' changes nothing.
void readSize(const std::string& value, Options& options) {
    const std::size_t x = value.find('x');
    if (x == std::string::npos) return;
    options.width = std::atoi(value.substr(0, x).c_str());
    options.height = std::atoi(value.substr(x + 1).c_str());
}

Options readOptions(const std::vector<std::string>& arguments) {
    Options options;
    // A value is always the next argument, whatever it looks like.
    auto value = [&arguments](std::size_t& i) -> std::string {
        if (i + 1 >= arguments.size()) return {};
        return arguments[++i];
    };
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--") break;
        if (argument == "--size") readSize(value(i), options);
        else if (argument == "--console") options.console = true;
        else if (argument == "--launcher") options.launcher = true;
        else if (argument == "--data") pc::setRoamingRoot(withForwardSlashes(value(i)));
        else if (argument == "--root" || argument == "--density" || argument == "--strategy" || argument == "--auto") value(i);
    }
    return options;
}

int fail(const std::string& error) {
    pc::debugLog("Başlatılamadı: " + error);
    return kStartFailed;
}

// One frame: nothing is drawn while a frame is already in progress.
void drawFrame(pc::GlSurface& surface) {
    bool& inProgress = *pc::frameInProgressFlag();
    if (inProgress) return;
    inProgress = true;
    std::int32_t width = 0;
    std::int32_t height = 0;
    surface.size(width, height);
    if (width > 0 && height > 0) {
        glViewport(0, 0, width, height);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        surface.swapBuffers();
    }
    inProgress = false;
}

int runWindow(const Options& options) {
    bool closeRequested = false;
    pc::WindowCallbacks callbacks;
    callbacks.onClose = [&closeRequested] { closeRequested = true; };
    std::string error;
    const std::u16string title = options.launcher ? u"LumoraQV Launcher" : u"LumoraQV Tarnwick";
    if (!pc::createMainWindow(title, options.width, options.height, std::move(callbacks), error)) return fail(error);

    int result = 0;
    {
        pc::GlSurface surface;
        if (!surface.create(pc::mainWindow(), error, false, false, 1280, 720)) {
            result = fail(error);
        } else {
            pc::debugLog("GL: " + surface.info);
            TaskQueue& tasks = uiThreadRegistry();
            while (!closeRequested) {
                tasks.runDue(kTasksPerTurn);
                drawFrame(surface);
                pc::showMainWindow();  // once the first black frame is on screen
                if (!pc::pumpMessages()) break;
                if (!closeRequested) pc::waitMessages(kIdleWaitMs);
            }
            pc::debugLog("çıkış");
        }
        surface.destroy();
    }
    pc::releaseCursors();
    pc::destroyMainWindow();
    SDL_Quit();
    return result;
}

}  // namespace

int runNormal() {
    const std::vector<std::string> arguments = pc::commandLineUtf8();
    if (const char* root = std::getenv("MOBILEQV_PC_DATA"); root != nullptr && *root != '\0') {
        pc::setRoamingRoot(withForwardSlashes(root));
    }
    const Options options = readOptions(arguments);
    if (options.launcher) {
        pc::setLogName("launcher");
        pc::setLauncherFrame(true);
    }
    if (options.console) pc::attachConsole();
    // The queue's owner is the thread that asks first: this one.
    uiThreadRegistry().setWakeHook(&pc::wakeMainWindow);

    // Without a home folder the data would land at the filesystem root.
    if (pc::roamingDataDir().empty() || pc::localDataDir().empty()) return fail("kullanıcı veri klasörü yok");
    pc::crash_watch::startWatcher(kVersion, options.launcher);
    pc::debugLog(std::string("LumoraQV PC kabuğu ") + kVersion + " (" + std::to_string(kBuildNumber) +
                 "), kök: " + pc::executablePath() + " (paket)");
    return runWindow(options);
}

}  // namespace pcshell
