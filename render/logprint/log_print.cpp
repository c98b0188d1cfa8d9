#include "render/logprint/log_print.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "core/diag/log.h"

namespace pcshell {

int logPrint(int priority, const char* tag, const char* format, ...) {
    char text[4096];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (length < 0) text[0] = '\0';
    return logWrite(priority, tag, text);
}

int logWrite(int /*priority*/, const char* tag, const char* text) {
    std::string line = tag != nullptr ? tag : "";
    line += ": ";
    if (text != nullptr) line += text;
    pc::debugLog(line);
    return 1;
}

}  // namespace pcshell
