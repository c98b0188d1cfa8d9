#pragma once

#include <string>
#include <vector>

// Desktop helpers (the browser opener, the file chooser) run as child
// processes found on PATH, with their arguments handed over one by one and
// never through a shell.
namespace pc::child_process {

// Starts the program and returns at once; the child is reaped later without
// blocking. False when it could not be started.
bool startDetached(const std::vector<std::string>& arguments);

struct Result {
    bool started = false;
    int exitCode = -1;     // -1 when it did not exit normally
    std::string output;    // standard output, at most `outputLimit` bytes kept
    bool outputCut = false;
};

// Runs the program to its end and collects its standard output.
Result run(const std::vector<std::string>& arguments, std::size_t outputLimit);

}  // namespace pc::child_process
