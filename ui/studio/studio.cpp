#include "ui/studio/studio.h"

#include <exception>
#include <utility>

#include "assets/source/asset_source.h"
#include "core/json/error.h"
#include "core/json/reader.h"
#include "ui/studio/studio_screen.h"

namespace qv::ui {

using core::json::JsonError;
using core::json::Type;
using core::json::Value;

namespace {

constexpr const char* kIndexPath = "live/ui/studio-index.json";

bool schemaIsOne(const Value& index) {
    const Value* v = index.find("schemaVersion");
    std::int64_t schema = 0;
    return v != nullptr && v->asLong(schema) && schema == 1;
}

// Contract sections the client cannot work without, filled in from the
// shipped index when the installed one lacks them.
struct BundledSections {
    const char* screen;
    enum Condition { kInBoth, kInIndex, kAlways } condition;
    std::vector<const char*> actionKeys;
    std::vector<const char*> legacyKeys;
};

const std::vector<BundledSections>& bundledSections() {
    static const std::vector<BundledSections> rows = {
        {"current-shell-options", BundledSections::kInBoth, {}, {"max-area-range", "max-area-range-note"}},
        {"current-settings-particles", BundledSections::kInIndex, {}, {"control-29"}},
        {"combat-hotbar-ka", BundledSections::kAlways, {"9", "33"}, {"cancel-target", "cancel-area"}},
        {"combat-hotbar-el", BundledSections::kAlways, {"9", "33"}, {"cancel-target", "cancel-area"}},
        {"openqv-bottom-bar-ka", BundledSections::kInIndex, {"menu.attack", "menu.sit", "menu.walk"}, {}},
        {"openqv-bottom-bar-el", BundledSections::kInIndex, {"menu.attack", "menu.sit", "menu.walk"}, {}},
    };
    return rows;
}

// A member that must be an object, found mutable ("is not a JSONObject" when
// it is another type or missing).
Value& objectMember(Value& object, std::string_view key) {
    for (auto& [name, value] : object.members) {
        if (name == key) {
            if (value.type != Type::Object) break;
            return value;
        }
    }
    throw JsonError("JSONObject[" + std::string(key) + "] is not a JSONObject.");
}

}  // namespace

Studio::Studio(const core::AssetSource& source, const core::AssetSource& base, Platform& drawing)
    : source_(source), base_(base), drawing_(drawing) {
    screens_.reserve(8);
    index = readJson(kIndexPath);
    if (!schemaIsOne(index)) throw StudioError("UI Studio: schema");
    try {
        const Value bundled = core::json::parseText(base_.read(kIndexPath));
        if (!schemaIsOne(bundled)) throw StudioError("Bundled UI Studio schema");
        mergeBundledContracts(bundled);
    } catch (const StudioError&) {
        throw;
    } catch (const std::exception& e) {
        throw StudioError(std::string("UI Studio: bundled screen contracts: ") + e.what());
    }
}

Studio::~Studio() = default;

void Studio::mergeBundledContracts(const Value& bundled) {
    const Value& s = bundled.getObject("screens");
    Value& l = objectMember(index, "screens");
    for (const auto& [name, contract] : s.members) {
        if (l.find(name) == nullptr) l.addMember(name, contract);
    }
    for (const BundledSections& row : bundledSections()) {
        const bool inIndex = l.find(row.screen) != nullptr;
        if ((row.condition == BundledSections::kInBoth && (!inIndex || s.find(row.screen) == nullptr)) ||
            (row.condition == BundledSections::kInIndex && !inIndex))
            continue;
        const Value& bundledScreen = s.getObject(row.screen);
        Value& screen = objectMember(l, row.screen);
        for (const char* section : {"actions", "legacyRects", "legacyDefaults", "legacyTexts"}) {
            const bool actions = std::string_view(section) == "actions";
            const std::vector<const char*>& keys = actions && !row.actionKeys.empty() ? row.actionKeys : row.legacyKeys;
            const Value& from = bundledScreen.getObject(section);
            Value& into = objectMember(screen, section);
            for (const char* key : keys) {
                const Value* value = from.find(key);
                if (into.find(key) == nullptr && value != nullptr) into.addMember(key, *value);
            }
        }
    }
}

Value Studio::readJson(const std::string& path) const {
    try {
        return core::json::parseText(source_.read(path));
    } catch (const std::exception& e) {
        throw StudioError("UI Studio: " + path + ": " + e.what());
    }
}

std::shared_ptr<Studio::Screen> Studio::screen(const std::string& id, bool preloadImages) {
    std::lock_guard lock(mutex_);
    if (const auto hit = screens_.find(id); hit != screens_.end()) return hit->second;
    const Value* screensMember = index.find("screens");
    const Value* contract = screensMember != nullptr ? screensMember->find(id) : nullptr;
    if (contract == nullptr || contract->type != Type::Object) throw StudioError("UI Studio: unknown screen " + id);
    const Value texts = readJson("live/ui/texts/" + id + ".json");
    const Value layout = readJson("live/ui/layouts/" + id + ".json");
    auto loaded = std::make_shared<Screen>(id, layout, texts, *contract, platform);
    screens_[id] = loaded;
    if (preloadImages && loaded->adapter != "uif") {
        for (const auto& widget : loaded->byZ) {
            if (widget->sprite) image(widget->sprite->texture);
            for (const auto& [state, sprite] : widget->states) image(sprite->texture);
        }
    }
    return loaded;
}

Bitmap Studio::image(const std::string& texture) {
    std::lock_guard lock(mutex_);
    std::string name = texture;
    if (const Value* aliases = index.optObject("textureAliases")) name = aliases->optString(texture, texture);
    if (!isSafeTexturePath(name)) throw StudioError("UI Studio: unsafe texture alias");
    if (prepared_ != nullptr) {
        const auto it = prepared_->find(name);
        if (it == prepared_->end()) throw StudioError("UI Studio: source image was not prepared");
        return it->second;
    }
    if (const auto it = images_.find(name); it != images_.end()) return it->second;
    std::string bytes;
    try {
        bytes = source_.read(name);
    } catch (const std::exception& e) {
        throw StudioError("UI Studio: texture " + name + ": " + e.what());
    }
    const Bitmap bitmap = drawing_.decode(bytes);
    if (bitmap.handle == 0) throw StudioError("UI Studio: invalid bitmap " + name);
    images_.emplace(name, bitmap);
    return bitmap;
}

const Studio::ImageTable* Studio::setPrepared(const ImageTable* table) {
    std::lock_guard lock(mutex_);
    return std::exchange(prepared_, table);
}

std::size_t Studio::cachedImages() const {
    std::lock_guard lock(mutex_);
    return images_.size();
}

}  // namespace qv::ui
