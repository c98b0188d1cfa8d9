#include "render/formats/format_settings.h"

#include <mutex>

#include "core/secure/wipe.h"

namespace m3 {
namespace {

// A shared pointer cannot be swapped atomically without a lock here; the
// lock guards only the pointer, never a reader's work.
std::mutex settingsMutex;

std::shared_ptr<const FormatSettings>& currentSettings() {
    static std::shared_ptr<const FormatSettings> current = std::make_shared<const FormatSettings>();
    return current;
}

}  // namespace

FormatSettings::~FormatSettings() {
    if (textureKey) qv::core::secureWipe(textureKey->data(), textureKey->size());
    if (tileLayerKey) qv::core::secureWipe(tileLayerKey->data(), tileLayerKey->size());
}

std::shared_ptr<const FormatSettings> formatSettings() {
    std::lock_guard lock(settingsMutex);
    return currentSettings();
}

void installFormatSettings(const FormatSettings& settings) {
    auto replacement = std::make_shared<const FormatSettings>(settings);
    std::lock_guard lock(settingsMutex);
    currentSettings().swap(replacement);
}

}  // namespace m3
