#include "patch/graphics_probe/child_main.h"
#include "platform/pc/crash/crash_watch.h"
#include "platform/pc/log/log_file.h"
#include "platform/pc/process/process.h"
#include "shell/run/normal_run.h"

// One image serves every process of the client: the graphics-probe child,
// the crash watcher and the game or launcher itself. The first mode that
// claims the process decides its exit code.
int main() {
    pc::enableLogFile();
    if (const int code = pc::graphics_probe::childMain(pc::commandLineUtf8()); code >= 0) return code;
    if (const int code = pc::crash_watch::watchMode(pc::commandLineUtf8()); code >= 0) return code;
    const int code = pcshell::runNormal();
    // Only an orderly exit leaves the marker the watcher looks for.
    if (code == 0) pc::crash_watch::markCleanExit();
    return code;
}
