#include "platform/pc/desktop/file_dialog.h"

#include "platform/pc/desktop/child_process.h"
#include "platform/pc/text/text_conversion.h"

namespace pc {
namespace {

constexpr const char* kDialogFailed = "Dosya seçme ekranı açılamadı.";
constexpr const char* kTitle = "Klan simgesi seç";
constexpr const char* kFilter = "Simge dosyaları | *.png *.jpg *.jpeg *.bmp *.tga *.dxt *.ntf";
constexpr int kCancelled = 1;
// The longest path the dialog hands back, in UTF-16 units.
constexpr std::size_t kMaxPathUnits = 32768;

}  // namespace

std::pair<std::u16string, std::string> chooseClanSymbolFile(WindowHandle owner) {
    if (owner == nullptr) return {u"", kDialogFailed};
    const child_process::Result dialog = child_process::run(
        {"zenity", "--file-selection", std::string("--title=") + kTitle, std::string("--file-filter=") + kFilter},
        kMaxPathUnits * 3 + 1);
    if (dialog.started && dialog.exitCode == kCancelled) return {u"", ""};
    std::string path = dialog.output;
    if (!path.empty() && path.back() == '\n') path.pop_back();
    const std::u16string wide = toWide(path);
    if (!dialog.started || dialog.exitCode != 0 || dialog.outputCut || path.empty() || wide.size() >= kMaxPathUnits) {
        return {u"", kDialogFailed};
    }
    return {wide, ""};
}

}  // namespace pc
