#include "ui/hud/resurrection_source.h"

#include "ui/studio/studio_screen.h"

namespace qv::ui {
namespace {

constexpr const char* kRestrictedGroup = "group_1";
constexpr int kMaxAncestors = 32;
constexpr int kConfirmButton = 1;
constexpr int kRestrictedSelection = 3;
constexpr const char* kExplanationKey = "text_explanation_1";
constexpr const char* kPleaseWait = "Please wait.";

const Studio::Widget* parentOf(const Studio::Screen* screen, const Studio::Widget& widget) {
    return screen == nullptr || widget.parent.empty() ? nullptr : screen->find(widget.parent);
}

bool insideGroup(const Studio::Screen* screen, const Studio::Widget& widget, const std::string& group) {
    const Studio::Widget* ancestor = parentOf(screen, widget);
    for (int depth = 0; ancestor != nullptr && depth < kMaxAncestors; ++depth, ancestor = parentOf(screen, *ancestor)) {
        if (ancestor->uid == group) return true;
    }
    return false;
}

}  // namespace

LumoraResurrectionSource::StateCallback LumoraResurrectionSource::stateCallback() const {
    return [this](const Studio::Widget& widget) -> std::string {
        if (locked) return "disabled";
        if (!allSourcesOpen && insideGroup(screen, widget, kRestrictedGroup)) return "disabled";
        const int id = widget.actionCode;
        if (id == kConfirmButton && !(selection && (allSourcesOpen || *selection != kRestrictedSelection))) {
            return "disabled";
        }
        if (id == pressedId) return "pressed";
        if (id == selectedId) return "selected";
        if (id == hoverId) return "hover";
        return {};
    };
}

LumoraResurrectionSource::TextCallback LumoraResurrectionSource::textCallback() const {
    return [this](const std::string& key, const Studio::Widget&) -> std::optional<std::string> {
        if (key == kExplanationKey && waiting) return std::string(kPleaseWait);
        return std::nullopt;
    };
}

}  // namespace qv::ui
