#include "ui/login/screen_callbacks.h"

#include "ui/login/character_requests.h"
#include "ui/login/game_server_steps.h"
#include "ui/login/world_entry_steps.h"
#include "world/session/world_session.h"

namespace qv::core::login {
namespace {

using ui::LoginScreen;

bool previewAnswerCurrent(const LoginScreen& screen, int throneGeneration) {
    return throneGeneration == screen.throneGeneration && screen.selectionSceneShown && screen.active;
}

void reportFailure(LoginScreen& screen, const std::string& text) {
    if (screen.holdPending) screen.sceneFailed(text);
    else screen.setStatus(text);
}

// The two selection stages are logged once per server entered (entryFlags).
void markOnce(LoginScreen& screen, const std::string& stage) {
    bool& logged = screen.entryFlags[stage == "selection-first-scene" ? 0 : 1];
    if (logged) return;
    logged = true;
    screen.logEntryStage(stage);
}

// The creation screen's answers belong to the creation screen and the step
// that opened it.
bool creationAnswerCurrent(const LoginScreen& screen, int creationCounter, int generation) {
    return screen.aliveToken()->load() && screen.creationCounter == creationCounter &&
           screen.operationGeneration == generation;
}

void refreshLayers(LoginScreen& screen) { screen.nativeLayers(); }

// Other platforms play the selection's transition one frame later and
// then start the entry, while the screen still shows this selection.
void enterAfterTransition(LoginScreen& screen) {
    LoginScreen* target = &screen;
    const int generation = screen.operationGeneration;
    screen.post([target, generation] {
        target->entryView.transition();
        if (target->active && target->step == LoginScreen::kCharacters && target->operationGeneration == generation)
            enterWorld(*target, false);
    });
}

}  // namespace

void previewAnswer(LoginScreen& screen, int throneGeneration, bool ok) {
    if (!previewAnswerCurrent(screen, throneGeneration)) return;
    screen.selectionReady = ok;
    if (ok) {
        markOnce(screen, "selection-first-scene");
    } else {
        if (screen.previewFailure("frame presentation failed")) return;
        reportFailure(screen, "Could not prepare the character view. Try again.");
    }
    // The layer the platform shows decides, whatever the stage says.
    if (screen.selectionLayer) {
        screen.selectionLayer->controlsShown = screen.selectionReady && screen.controlsReady;
    } else if (screen.creationLayer) {
        screen.creationLayer->previewReady = screen.selectionReady;
        if (screen.selectionReady) screen.creationLayer->waiting = false;
    } else {
        screen.entryEnabled = screen.selectionReady && !screen.busy && screen.session && screen.selectedIndex >= 0;
    }
    refreshLayers(screen);
}

void lookAnswer(LoginScreen& screen, int throneGeneration, const std::string& error) {
    if (!previewAnswerCurrent(screen, throneGeneration) || error.empty()) return;
    if (screen.previewFailure(error)) return;
    reportFailure(screen, "Could not load the character look: " + error);
}

void selectionControlsReady(LoginScreen& screen, int generation, int throneGeneration) {
    if (!screen.aliveToken()->load() || screen.operationGeneration != generation ||
        screen.throneGeneration != throneGeneration || !screen.active || screen.step != LoginScreen::kCharacters ||
        !screen.selectionSceneShown || screen.busy)
        return;
    markOnce(screen, "selection-controls-ready");
    screen.controlsReady = true;
    if (screen.selectionReady && screen.selectionLayer) screen.selectionLayer->controlsShown = true;
    if (screen.controlsHook) screen.controlsHook();
    refreshLayers(screen);
}

void selectionAction(LoginScreen& screen, int action, bool enterRegistration) {
    if (screen.busy) return;
    screen.log("LUMORA_SELECTION_ACTION action=" + std::to_string(action) + " slot=" + std::to_string(screen.selectedIndex));
    switch (action) {
        case kEnter: {
            if (!enterRegistration) return;
            if (!screen.selectionSceneShown) {
                if (screen.active && screen.step == LoginScreen::kCharacters) enterWorld(screen, false);
                return;
            }
            if (!screen.selectionReady || !screen.controlsReady) return;
            screen.setBusy(true);
            screen.selectionInput = false;
            if (!screen.env().isPc()) {
                enterAfterTransition(screen);
                return;
            }
            // The PC closes the iris on the character while the entry runs.
            // An entry that started moved the generation on, so the frame
            // step that would start it once more is left out: it could only
            // start a second world login on the same session.
            screen.irisStarts.push_back(entryIrisColour());
            if (!enterWorld(screen, true)) {
                screen.resetEntryView();
                screen.setBusy(false);
                screen.selectionInput = true;
            }
            return;
        }
        case kCreate:
            if (enterRegistration || screen.creationOpen) return;
            screen.draft = ui::CharacterDraft{};
            if (screen.session) screen.draft->nation = screen.session->characters().nation;
            screen.creationOpen = true;
            ++screen.creationCounter;
            screen.showCreate();
            return;
        case kBack:
            screen.creationOpen = false;
            backToAccount(screen);
            return;
        case kExit:
            screen.dismissOverlays();
            ui::callHost(screen.host().exitFromSelection, "LoginHost.exitFromSelection");
            return;
        case kNext:
            screen.selectSlot(1);
            return;
        case kPrevious:
            screen.selectSlot(-1);
            return;
        default:
            return;
    }
}

void serverSelected(LoginScreen& screen, int index) { screen.selectedIndex = index; }

void serverEnter(LoginScreen& screen, bool panelBusy, int chosenRow, int& confirmedRow) {
    if (screen.busy || panelBusy) return;
    if (chosenRow != confirmedRow) {
        confirmedRow = chosenRow;
        return;
    }
    if (screen.selectedIndex < 0 || !screen.grant) return;
    const auto index = static_cast<std::size_t>(screen.selectedIndex);
    if (index >= screen.grant->servers.size() || screen.grant->servers[index].userCount < 0) return;
    connectSelected(screen);
}

void accountFormAction(LoginScreen& screen, int command) { screen.onAccountCommand(command); }

void accountFormBack(LoginScreen& screen) { screen.showAccount(); }

void accountsRelisted(LoginScreen& screen, int generation) {
    if (!isCurrent(screen, generation) || screen.step != LoginScreen::kAccount || screen.busy) return;
    screen.showAccount();
}

void creationOption(LoginScreen& screen, int value) { screen.creationScreen.option(value); }

void creationSlider(LoginScreen& screen, float value) { screen.creationScreen.slider(value); }

void hairColourChosen(LoginScreen& screen, int creationCounter, int generation, int colour, bool finalChoice) {
    if (!creationAnswerCurrent(screen, creationCounter, generation) || screen.step != LoginScreen::kCreation) return;
    if (screen.draft) screen.draft->hairColour = colour;
    screen.creationScreen.recolourPreview(colour);
    if (finalChoice) screen.syncHairFields(true);
}

void hairPaletteAnswer(LoginScreen& screen, int creationCounter, int generation, bool ok) {
    if (!creationAnswerCurrent(screen, creationCounter, generation) || screen.step != LoginScreen::kCreation) return;
    screen.creationScreen.hairFields(ok, false);
}

void hairFieldsChanged(LoginScreen& screen, int creationCounter, int generation) {
    if (!creationAnswerCurrent(screen, creationCounter, generation)) return;
    screen.updateCreationView();
    if (screen.creationLayer && screen.creationLayer->palette) screen.creationScreen.hairFields(true, true);
}

void nationPanelReady(LoginScreen& screen, bool ok) {
    if (!screen.active || !screen.nationPanelReady) return;
    if (ok) screen.sceneReady();
    else screen.sceneFailed("Could not prepare the nation screen. Try again.");
}

}  // namespace qv::core::login
