// The UI Studio preview on the PC: the preview folder, the runtime and the
// client's registration file through which the authoring tool finds it.
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "core/diag/log.h"
#include "core/files/replace_file.h"
#include "core/json/writer.h"
#include "platform/pc/files/ensure_directory.h"
#include "platform/pc/folders/data_folders.h"
#include "platform/pc/process/process.h"
#include "shell/pcshell/pc_shell.h"
#include "ui/studio/ui_studio_preview.h"

namespace pcshell {

std::string PcShell::previewRegistrationRecord(std::int64_t pid, const std::string& program, const std::string& home) {
    return "{\"pid\":" + std::to_string(pid) + ",\"ready\":true,\"exe\":" + qv::core::json::quote(program) +
           ",\"home\":" + qv::core::json::quote(home) + "}";
}

void PcShell::startUiPreview() {
    const std::string folder = options_.root + "/ui-studio-preview";
    ensureDirectory(folder);
    qv::ui::UiStudioPreviewHost host;
    host.reload = [this] { redrawRequested = true; };
    uiPreview_ = std::make_unique<qv::ui::UiStudioPreview>(std::move(host));
    try {
        const std::string clients = pc::localDataDir() + "/ui-studio-clients";
        if (!ensureDirectory(clients)) {
            pc::debugLog("UI Studio istemci kayıt klasörü oluşturulamadı");
            return;
        }
        const std::string file = clients + "/" + std::to_string(::getpid()) + ".json";
        const std::vector<std::string> arguments = pc::commandLineUtf8();
        std::string program;
        if (!arguments.empty() && !arguments.front().empty()) {
            std::error_code error;
            program = std::filesystem::absolute(arguments.front(), error).string();
        }
        bool written = false;
        {
            std::ofstream out(file + ".new", std::ios::binary | std::ios::trunc);
            out << previewRegistrationRecord(::getpid(), program, folder);
            written = out.good();
        }
        if (written && replaceFile(file + ".new", file)) {
            previewRegistrationPath_ = file;
            return;
        }
        pc::debugLog("UI Studio istemci kaydı yazılamadı; oyun devam ediyor");
        std::error_code ignored;
        std::filesystem::remove(file + ".new", ignored);
    } catch (const std::exception& error) {
        pc::debugLog(std::string("UI Studio istemci kaydı atlandı: ") + error.what());
    }
}

}  // namespace pcshell
