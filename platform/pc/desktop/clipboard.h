#pragma once

#include <string>

// The desktop clipboard as UTF-8 text. Main thread, with the main window's
// video system running.
namespace pc {

// Empty when the clipboard holds no text or cannot be read.
std::string clipboardText();

// True when the clipboard now holds the text (empty text included).
bool setClipboardText(const std::string& text);

}  // namespace pc
