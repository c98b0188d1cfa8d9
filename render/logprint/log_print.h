#pragma once

namespace pcshell {

// The phone-style log call of the engine, the bridge and the loaders: formats
// by printf rules into at most 4095 characters and writes it with `logWrite`.
// The priority is not used. Formats are literals; outside text goes through
// "%s". Always 1. Any thread.
int logPrint(int priority, const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));
// One line through the process's line writer (pc::debugLog): the tag, ": "
// and the text (a null tag or text counts as empty). A text that ends in a
// line feed keeps it. Always 1.
int logWrite(int priority, const char* tag, const char* text);

}  // namespace pcshell
