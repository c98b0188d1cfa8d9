#include "platform/pc/desktop/links.h"

#include "platform/pc/desktop/child_process.h"

namespace pc {

bool openUrl(const std::string& address) {
    if (!address.starts_with("http://") && !address.starts_with("https://")) return false;
    return child_process::startDetached({"xdg-open", address});
}

}  // namespace pc
