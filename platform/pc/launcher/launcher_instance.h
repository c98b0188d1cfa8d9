#pragma once

#include <cstdint>
#include <string>

// What the normal run asks of the launcher role before the shell exists: is
// this program the launcher, is it the only launcher, and how big may its
// window be.
namespace pc {

// True when the running program's file name is the launcher's: the Windows
// name "LumoraQVLauncher.exe", or the same without ".exe" as it is installed
// here, compared case-folded.
bool isLauncherExecutable();
// The same test on a given file name (the part after the last '/' or '\').
bool isLauncherFileName(const std::string& path);

// Takes the launcher's single-instance lock (the named mutex
// "Local\LumoraQVLauncher-single2" becomes an advisory lock on a file of that
// name in the runtime folder), once per process, without waiting: true when
// taken or when the lock cannot be made at all. When another launcher holds
// it, waits up to `waitMs` (4000) for it and answers whether it came free.
// Raising the other launcher's window has no stand-in across processes here.
bool acquireLauncherInstance(std::int32_t waitMs = 4000);

// Fits a design size (each side clamped to 64..8192) into 90 % of the
// desktop work area, never enlarging; each result rounded, at least 1.
void fitLauncherWindow(std::int32_t& width, std::int32_t& height, std::int32_t designWidth, std::int32_t designHeight);
// The same against a given work area (0 or less: that side does not limit).
void fitToWorkArea(std::int32_t& width, std::int32_t& height, std::int32_t designWidth, std::int32_t designHeight,
                   std::int32_t areaWidth, std::int32_t areaHeight);

// The launcher's ready event. The launcher that starts the game names a FIFO
// in the game's environment ("LUMORAQV_LAUNCHER_READY") in place of the
// Windows named event; the game writes one byte to it once its first black
// frame is on screen.
inline constexpr const char* kLauncherReadyVariable = "LUMORAQV_LAUNCHER_READY";
// True when this process was started by the launcher's hand-off (the
// variable is set and not empty).
bool startedByLauncher();
// Signals the ready event: one byte to the FIFO without waiting. Does nothing
// when no launcher waits (no variable, no FIFO, or no reader).
void signalLauncherReady();

}  // namespace pc
