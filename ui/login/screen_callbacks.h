#pragma once

#include <string>

#include "ui/login/login_runner.h"

namespace qv::core::login {

// Answers of the 3D login scene; each carries the counter of the request it
// answers and does nothing once a newer request was made.
void previewAnswer(ui::LoginScreen& screen, int throneGeneration, bool ok);
void lookAnswer(ui::LoginScreen& screen, int throneGeneration, const std::string& error);
void selectionControlsReady(ui::LoginScreen& screen, int generation, int throneGeneration);

// The selection screen's actions; registered once with the enter flag and
// once without.
enum SelectionAction { kEnter = 1, kCreate = 2, kBack = 3, kExit = 4, kNext = 5, kPrevious = 6 };
void selectionAction(ui::LoginScreen& screen, int action, bool enterRegistration);

// Server list panel.
void serverSelected(ui::LoginScreen& screen, int index);
void serverEnter(ui::LoginScreen& screen, bool panelBusy, int chosenRow, int& confirmedRow);

// Account form: its saved-account action, its back button, and the saved
// accounts listed anew, which show the form again while it is current.
void accountFormAction(ui::LoginScreen& screen, int index);
void accountFormBack(ui::LoginScreen& screen);
void accountsRelisted(ui::LoginScreen& screen, int generation);

// Creation screen. The hair answers carry the creation counter and the
// generation of the screen that asked, and do nothing once either changed.
void creationOption(ui::LoginScreen& screen, int value);
void creationSlider(ui::LoginScreen& screen, float value);
void hairColourChosen(ui::LoginScreen& screen, int creationCounter, int generation, int colour, bool finalChoice);
void hairPaletteAnswer(ui::LoginScreen& screen, int creationCounter, int generation, bool ok);
void hairFieldsChanged(ui::LoginScreen& screen, int creationCounter, int generation);

// Nation panel.
void nationPanelReady(ui::LoginScreen& screen, bool ok);

}  // namespace qv::core::login
