#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pcshell {

// Whether this is a packaged build (an install for players) or a development
// build (the repository's default, used by CI). A development build keeps the
// options --root, --auto and --demo-world and runs on the given data root
// (log " (depo)"); a packaged build always runs from the program's folder.
#ifdef QV_PACKAGED_BUILD
inline constexpr bool kPackagedBuild = true;
#else
inline constexpr bool kPackagedBuild = false;
#endif

// What the normal run reads from the command line and the environment; moved
// into the shell.
struct ShellOptions {
    std::string root;
    std::int32_t width = 1280;
    std::int32_t height = 720;
    float density = 0.0f;  // 0: none given, the shell derives the UI scale
    bool console = false;
    bool demoWorld = false;
    bool packaged = false;
    std::string strategy = "textures";
    std::string autoScript;
    bool windowed = false;
    bool launcher = false;
    // The game was started by the launcher's hand-off (its ready event waits).
    bool startedByLauncher = false;
    std::vector<std::string> passThroughArgs;
};

// Applies MOBILEQV_PC_DATA (when set and not empty) as the data-root override,
// then reads the options from argument 1 on: each compared whole, first match
// wins, anything else skipped; a value is always the next argument ("" and no
// step when none is left); "--data" sets the override at once; "--" hands
// every later argument on and ends the options.
void readOptions(const std::vector<std::string>& arguments, ShellOptions& options);

// Launcher role (`options.launcher`, set here too when `launcherProgram`):
// the first "--data" pair before "--" goes to the front of the pass-through
// arguments, so that the game it starts gets the same data folder.
void takeLauncherRole(const std::vector<std::string>& arguments, bool launcherProgram, ShellOptions& options);

// Settles the data root. A packaged build: the program's folder, packaged,
// with --root, --auto and --demo-world dropped. A development build keeps
// them and is not packaged. Either way, an empty root then becomes the
// program's folder when it holds an install (pc-version.json and data/), else
// the repository found above it; backslashes become slashes.
void fixInstallation(ShellOptions& options, const std::string& programFolder, bool packagedBuild = kPackagedBuild);

// The first of `folder` and its five parents that holds ortak/assets, or "".
std::string findRepositoryRoot(std::string folder);

}  // namespace pcshell
