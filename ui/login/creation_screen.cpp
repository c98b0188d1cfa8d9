#include "ui/login/creation_screen.h"

#include "ui/login/view_hook.h"

namespace qv::ui {

void CreationScreen::option(int value) const { callViewHook(onOption, "CreationScreen::option", value); }

void CreationScreen::slider(float value) const { callViewHook(onSlider, "CreationScreen::slider", value); }

void CreationScreen::recolourPreview(int colour) const {
    callViewHook(onRecolourPreview, "CreationScreen::recolourPreview", colour);
}

void CreationScreen::hairFields(bool palette, bool fieldsChanged) const {
    callViewHook(onHairFields, "CreationScreen::hairFields", palette, fieldsChanged);
}

void CreationScreen::syncHairFields(bool flag) const {
    callViewHook(onSyncHairFields, "CreationScreen::syncHairFields", flag);
}

void CreationScreen::updateView() const { callViewHook(onUpdateView, "CreationScreen::updateView"); }

}  // namespace qv::ui
