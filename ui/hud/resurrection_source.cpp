#include "ui/hud/resurrection_source.h"

namespace qv::ui {
namespace {

constexpr const char* kRestrictedGroup = "group_1";
constexpr int kMaxAncestors = 32;
constexpr int kConfirmButton = 1;
constexpr int kRestrictedSelection = 3;
constexpr const char* kExplanationKey = "text_explanation_1";
constexpr const char* kPleaseWait = "Please wait.";

bool insideGroup(const Widget& widget, const std::string& group) {
    const Widget* ancestor = widget.parent;
    for (int depth = 0; ancestor != nullptr && depth < kMaxAncestors; ++depth, ancestor = ancestor->parent) {
        if (ancestor->name == group) return true;
    }
    return false;
}

}  // namespace

LumoraResurrectionSource::StateCallback LumoraResurrectionSource::stateCallback() const {
    return [this](const Widget& widget) -> std::string {
        if (locked) return "disabled";
        if (!allSourcesOpen && insideGroup(widget, kRestrictedGroup)) return "disabled";
        const int id = widget.buttonId;
        if (id == kConfirmButton &&
            !(selection && (allSourcesOpen || *selection != kRestrictedSelection))) {
            return "disabled";
        }
        if (id == pressedId) return "pressed";
        if (id == selectedId) return "selected";
        if (id == hoverId) return "hover";
        return {};
    };
}

LumoraResurrectionSource::TextCallback LumoraResurrectionSource::textCallback() const {
    return [this](const std::string& key, const Widget&) -> std::optional<std::string> {
        if (key == kExplanationKey && waiting) return std::string(kPleaseWait);
        return std::nullopt;
    };
}

}  // namespace qv::ui
