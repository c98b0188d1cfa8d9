#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/pc/cursor/cursor_file.h"

// readCursorFile never throws; a picture it returns is 1..1024 on each side
// and has one mask entry and one colour or XOR entry per pixel.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto cursor = pc::readCursorFile(std::string_view(reinterpret_cast<const char*>(data), size));
    if (cursor == nullptr) return 0;
    if (cursor->width < 1 || cursor->width > 1024 || cursor->height < 1 || cursor->height > 1024) __builtin_trap();
    const auto pixels = static_cast<std::size_t>(cursor->width) * static_cast<std::size_t>(cursor->height);
    if (cursor->transparent.size() != pixels) __builtin_trap();
    if (cursor->colour.size() != pixels && cursor->inverse.size() != pixels) __builtin_trap();
    if (cursor->sdl != nullptr) __builtin_trap();
    return 0;
}
