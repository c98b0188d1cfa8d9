#include "platform/pc/desktop/clipboard.h"

#include <SDL.h>

#include "platform/pc/text/text_conversion.h"

namespace pc {

std::string clipboardText() {
    if (SDL_HasClipboardText() != SDL_TRUE) return {};
    char* text = SDL_GetClipboardText();
    if (text == nullptr) return {};
    // Other programs may offer text that is not valid UTF-8.
    std::string result = toUtf8(toWide(text));
    SDL_free(text);
    return result;
}

bool setClipboardText(const std::string& text) { return SDL_SetClipboardText(toUtf8(toWide(text)).c_str()) == 0; }

}  // namespace pc
