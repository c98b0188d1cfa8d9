#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// How a run ended, told by a second copy of the program. The watched process
// names its files after the crash base name and leaves the ".clean" marker
// only on its orderly exit path; the watcher (started with `--crash-watch`)
// waits for the watched process and judges its ending from the marker.
//
// The watcher cannot read its parent's exit code here: the parent holds the
// write end of a pipe whose read end the watcher inherits, and the end of
// that pipe is the end of the parent.
namespace pc::crash_watch {

// Main thread of the normal run, once: makes the crash folder
// (local data folder + "/crashes") and names this run's files
// "<crash folder>/crash-<unix ms>-<pid>".
void startWatcher(const std::string& version, bool launcher);

// The crash base name of this run; empty until the watcher was started.
const std::string& crashBaseName();

// The watcher's process mode. -1: not this mode (argument 1 is not
// "--crash-watch"); 2: bad arguments (not five, or a process id of 0 or of
// the watcher itself); 3: the wait failed; 0: the ending was judged.
// Arguments: program, "--crash-watch", inherited pipe descriptor, watched
// process id, crash base name.
int watchMode(const std::vector<std::string>& arguments);

// Records what the program is doing now (-1 start-up, 0 launcher, 1 login,
// ... 10 world loading, 11 world, 12 world exit, 20 shutdown): a change of
// stage appends "stage=%d tick=%llu" (milliseconds since the machine started)
// to the native crash record, base name + ".native.txt", once the watcher's
// start has named this run's files. Any thread.
void setStage(std::int32_t stage);
std::int32_t currentStage();

// The frame-watch fields of the crash log record: the frame routine's stage,
// how many frames are being drawn (a nested one included), since when (ms of
// the steady clock, set when the count rises from 0) and how many ended.
// Written with atomics; the crash writer reads them from its own thread.
struct FrameWatch {
    std::atomic<std::int32_t> stage{0};
    std::atomic<std::int32_t> framesInProgress{0};
    std::atomic<std::int64_t> frameStart{0};
    std::atomic<std::int64_t> framesDone{0};
};
FrameWatch& frameWatch();

// After a normal run that returned 0: writes base name + ".clean".
void markCleanExit();

bool isProcessRunning(std::uint32_t processId);

// The text between two double quotes, inner quotes left as they are.
std::string quoted(const std::string& text);

// At most `limit` bytes from the start of the file; empty when it cannot be opened.
std::string readFilePrefix(const std::string& path, std::size_t limit);

}  // namespace pc::crash_watch
