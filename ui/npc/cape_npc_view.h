#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ui/studio/studio_widget.h"

namespace qv::ui {

// The cape NPC's authored view: which button is pressed or under the
// pointer, and the NPC's name and nation. The draw callbacks read these
// fields when they are called, so the view must outlive them.
struct LumoraCapeNpcView {
    using StateCallback = std::function<std::string(const Studio::Widget&)>;
    using TextCallback = std::function<std::optional<std::string>(const std::string& key, const Studio::Widget&)>;
    using VisibilityCallback = std::function<bool(const Studio::Widget&)>;

    static constexpr int kNationWithKaImage = 2;

    bool disabled = false;
    int pressedId = -1;  // -1: none
    int hoverId = -1;
    std::string npcName;
    int nation = 0;

    StateCallback stateCallback() const;
    TextCallback textCallback() const;
    VisibilityCallback visibilityCallback() const;
};

}  // namespace qv::ui
