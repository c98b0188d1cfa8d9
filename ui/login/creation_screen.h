#pragma once

#include <functional>

namespace qv::ui {

// The character creation screen as the login flow reaches it: its option
// and slider inputs, the hair colour of its preview and its hair fields. The
// platform's view installs the hooks; each does nothing until then.
struct CreationScreen {
    std::function<void(int value)> onOption = [](int) {};
    std::function<void(float value)> onSlider = [](float) {};
    std::function<void(int colour)> onRecolourPreview = [](int) {};
    // The field handler takes the palette answer and whether the hair fields changed.
    std::function<void(bool palette, bool fieldsChanged)> onHairFields = [](bool, bool) {};
    std::function<void(bool flag)> onSyncHairFields = [](bool) {};
    std::function<void()> onUpdateView = [] {};

    void option(int value) const;
    void slider(float value) const;
    void recolourPreview(int colour) const;
    void hairFields(bool palette, bool fieldsChanged) const;
    void syncHairFields(bool flag) const;
    void updateView() const;
};

}  // namespace qv::ui
