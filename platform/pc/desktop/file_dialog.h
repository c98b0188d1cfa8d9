#pragma once

#include <string>
#include <utility>

#include "platform/pc/window/main_window.h"

namespace pc {

// The modal open-file dialog for a clan symbol picture (zenity). Returns the
// chosen path and an empty error; an empty path and an empty error when the
// player cancelled; an empty path and "Dosya seçme ekranı açılamadı." when no
// dialog could be shown.
std::pair<std::u16string, std::string> chooseClanSymbolFile(WindowHandle owner);

}  // namespace pc
