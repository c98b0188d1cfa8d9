// What the two surface hosts show: the login host's list (the login UI's own
// surfaces, then the shell's, back to front) and the game host's.
#include <string>
#include <vector>

#include "shell/pcshell/pc_shell.h"
#include "ui/gameui/game_ui.h"
#include "ui/login/login_ui.h"
#include "ui/login/notices.h"
#include "ui/settings/launcher_options.h"

namespace pcshell {

std::vector<qv::ui::Surface*> PcShell::loginSurfaces() {
    std::vector<qv::ui::Surface*> list;
    if (worldState_ == 1) return list;
    if (heldSelectionScene_) {
        if (toast_) list.push_back(toast_.get());
        return list;
    }
    if (loginUi_) {
        for (qv::ui::Surface* surface : loginUi_->surfaces()) list.push_back(surface);
    }
    for (const std::string& name : loginFieldOrder_) {
        const auto found = loginFields.find(name);
        if (found != loginFields.end() && found->second) list.push_back(found->second.get());
    }
    if (bridgeSurface_.visible) list.push_back(&bridgeSurface_);
    if (startCover_) {
        list.push_back(startCover_.get());
        if (connectionNotice_) list.push_back(connectionNotice_.get());
    }
    if (launcherOptions_) list.push_back(launcherOptions_.get());
    for (auto& [id, dialog] : dialogs) list.push_back(dialog.get());
    if (toast_) list.push_back(toast_.get());
    if (messageNotice_) list.push_back(messageNotice_.get());
    return list;
}

std::vector<qv::ui::Surface*> PcShell::gameSurfaces() {
    std::vector<qv::ui::Surface*> list;
    if (worldState_ != 1) return list;
    if (gameUi_) list = gameUi_->surfaces();
    for (auto& [host, entry] : embeddedFields) {
        if (entry.field) list.push_back(entry.field.get());
    }
    for (auto& [id, dialog] : dialogs) list.push_back(dialog.get());
    if (toast_) list.push_back(toast_.get());
    return list;
}

}  // namespace pcshell
