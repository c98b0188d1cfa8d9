// The PC cursors: loaded once per shell from the game data into the
// platform's cursor slots. A file that is missing or malformed leaves its
// slot as it was; the others still load.
#include <exception>
#include <string>

#include "assets/source/asset_source.h"
#include "core/diag/log.h"
#include "platform/pc/cursor/cursor_file.h"
#include "shell/pcshell/pc_shell.h"

namespace pcshell {
namespace {

constexpr const char* kCursorNames[] = {"cursor_normal", "cursor_normal1", "cursor_click", "cursor_click1",
                                        "cursor_attack", "repair0",        "repair1"};

}  // namespace

void PcShell::loadCursors() {
    if (cursorsLoaded_) return;
    cursorsLoaded_ = true;  // a failed load is not tried again
    int loaded = 0;
    for (std::int32_t slot = 0; slot < 7; ++slot) {
        const std::string name = kCursorNames[slot];
        try {
            if (!assets_) throw std::runtime_error("Asset bulunamadı: live/ui/pc-cursor/" + name + ".cur");
            const std::string bytes = assets_->read("live/ui/pc-cursor/" + name + ".cur");
            if (pc::loadCursor(slot, bytes)) ++loaded;
        } catch (const std::exception& error) {
            pc::debugLog("imleç: " + name + " " + error.what());
        }
    }
    pc::debugLog("imleç: " + std::to_string(loaded) + "/7 yüklendi");
}

}  // namespace pcshell
