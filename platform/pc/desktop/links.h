#pragma once

#include <string>

namespace pc {

// Opens an http:// or https:// address (case-sensitive prefix) in the user's
// browser through xdg-open; true when the opener was started. Anything else
// opens nothing.
bool openUrl(const std::string& address);

}  // namespace pc
