#pragma once

namespace pcshell {

// The phone-style log call of the engine, the bridge and the loaders: formats
// by printf rules into at most 4095 characters and writes one line, the tag,
// ": " and the text, through the process's line writer (pc::debugLog). The
// priority is not used. Formats are literals; outside text goes through "%s".
void logPrint(int priority, const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));

}  // namespace pcshell
