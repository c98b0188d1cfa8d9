#pragma once

namespace pcshell {

// The normal run of the game or launcher: reads the command line and
// MOBILEQV_PC_DATA, opens the main window with its GL surface and draws until
// the window is asked to close. Returns the exit code, 0 for an orderly exit.
int runNormal();

}  // namespace pcshell
