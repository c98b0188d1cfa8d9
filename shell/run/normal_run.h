#pragma once

namespace pcshell {

// The last of the program's modes; it always handles the process. Reads the
// command line and the environment, settles the role (game or launcher) and
// the data root, keeps the launcher single, builds the one shell, starts it,
// runs its main loop and destroys it. 0 when the main loop ended (or another
// launcher runs), 1 when the start failed, 2 without a data root.
int runNormal();

}  // namespace pcshell
