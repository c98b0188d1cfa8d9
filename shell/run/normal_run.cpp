#include "shell/run/normal_run.h"

#include <SDL.h>

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "core/diag/log.h"
#include "platform/pc/crash/crash_watch.h"
#include "platform/pc/cursor/cursor_file.h"
#include "platform/pc/launcher/launcher_instance.h"
#include "platform/pc/process/process.h"
#include "platform/pc/tasks/task_queue.h"
#include "platform/pc/window/main_window.h"
#include "platform/pc/window/message_pump.h"
#include "prefs/fallbacks/preference_fallbacks.h"
#include "shell/options/shell_options.h"
#include "shell/pcshell/pc_shell.h"

// Call flow: graphics fallbacks -> options, environment and role -> console
// and crash watcher -> data root -> launcher single instance -> one shell:
// start, main loop, destruction (its shutdown) -> exit code.
namespace pcshell {
namespace {

constexpr const char* kVersion = "0.1.0";
constexpr int kBuildNumber = 475;
constexpr int kStartFailed = 1;
constexpr int kNoDataRoot = 2;
constexpr std::int32_t kLauncherDesignWidth = 1280;
constexpr std::int32_t kLauncherDesignHeight = 780;

}  // namespace

int runNormal() {
    qv::ui::PreferenceFallbacks& fallbacks = qv::ui::preferenceFallbacks();
    fallbacks.merchantCharacters.store(true);
    fallbacks.shadowDistance.store(3);
    fallbacks.shadows.store(2);
    ShellOptions options;
    const std::vector<std::string> arguments = pc::commandLineUtf8();
    readOptions(arguments, options);
    takeLauncherRole(arguments, pc::isLauncherExecutable(), options);
    if (options.console) pc::attachConsole();
    pc::crash_watch::startWatcher(kVersion, options.launcher);
    fixInstallation(options, pc::executablePath());
    if (options.root.empty()) {
        pc::debugLog("Depo kökü bulunamadı (ortak/assets). --root ile verin.");
        return kNoDataRoot;
    }
    pc::debugLog(std::string("LumoraQV PC kabuğu ") + kVersion + " (" + std::to_string(kBuildNumber) +
                 "), kök: " + options.root + (options.packaged ? " (paket)" : " (depo)"));
    if (options.launcher) {
        if (!pc::acquireLauncherInstance()) return 0;
        pc::fitLauncherWindow(options.width, options.height, kLauncherDesignWidth, kLauncherDesignHeight);
        options.windowed = true;
        pc::setLauncherFrame(true);
    } else {
        options.startedByLauncher = pc::startedByLauncher();
    }
    // Posts from other threads wake the window's message loop.
    uiThreadRegistry().setWakeHook(&pc::wakeMainWindow);

    int result = 0;
    {
        PcShell shell(std::move(options));
        std::string error;
        bool started = false;
        try {
            started = shell.start(error);
        } catch (const std::exception& failure) {
            // A data root without its authored screens, for one, ends the run
            // with its reason instead of escaping the program.
            error = failure.what();
        }
        if (!started) {
            pc::debugLog("Başlatılamadı: " + error);
            result = kStartFailed;
        } else {
            result = shell.run();
            pc::debugLog("çıkış");
        }
    }
    pc::releaseCursors();
    pc::destroyMainWindow();
    SDL_Quit();
    return result;
}

}  // namespace pcshell
