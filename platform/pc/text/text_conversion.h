#pragma once

#include <string>
#include <string_view>

// The one place where the program's UTF-8 meets the UTF-16 of window titles,
// typed characters and file dialogs. Neither direction fails: every ill-formed
// sequence becomes one U+FFFD, and embedded NUL characters survive.
namespace pc {

std::u16string toWide(std::string_view utf8);
std::string toUtf8(std::u16string_view utf16);

}  // namespace pc
