#include "ui/npc/cape_npc_view.h"

namespace qv::ui {
namespace {

constexpr int kNoButton = 0;
// The close button stays usable while the view is disabled.
constexpr int kCloseButton = 1;
constexpr const char* kNpcNameKey = "Text_NpcName";
constexpr const char* kKaImage = "img_npc_ka";
constexpr const char* kElImage = "img_npc_el";

}  // namespace

LumoraCapeNpcView::StateCallback LumoraCapeNpcView::stateCallback() const {
    return [this](const Studio::Widget& widget) -> std::string {
        const int id = widget.actionCode;
        if (id == kNoButton) return {};
        if (disabled && id != kCloseButton) return "disabled";
        if (id == pressedId) return "pressed";
        if (id == hoverId) return "hover";
        return {};
    };
}

LumoraCapeNpcView::TextCallback LumoraCapeNpcView::textCallback() const {
    return [this](const std::string& key, const Studio::Widget&) -> std::optional<std::string> {
        if (key == kNpcNameKey) return npcName;
        return std::nullopt;
    };
}

LumoraCapeNpcView::VisibilityCallback LumoraCapeNpcView::visibilityCallback() const {
    return [this](const Studio::Widget& widget) {
        if (widget.uid == kKaImage) return nation != kNationWithKaImage;
        if (widget.uid == kElImage) return nation == kNationWithKaImage;
        return true;
    };
}

}  // namespace qv::ui
