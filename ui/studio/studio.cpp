#include "ui/studio/studio.h"

#include "assets/source/asset_source.h"
#include "core/json/reader.h"
#include "core/json/value.h"
#include "prefs/studio_error/studio_error.h"

#include <exception>

namespace qv::ui {

Studio::Studio(const qv::core::AssetSource* source) : source_(source) {}

qv::core::json::Value Studio::readJson(const std::string& path) const {
    try {
        return qv::core::json::parseText(source_->read(path));
    } catch (const std::exception& e) {
        throw StudioError("UI Studio: " + path + ": " + e.what());
    }
}

}  // namespace qv::ui
