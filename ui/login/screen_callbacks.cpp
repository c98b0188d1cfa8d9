#include "ui/login/screen_callbacks.h"

#include "ui/login/character_requests.h"
#include "ui/login/game_server_steps.h"
#include "ui/login/view_hook.h"
#include "ui/login/world_entry_steps.h"
#include "world/session/world_session.h"

namespace qv::core::login {
namespace {

using ui::LoginScreen;

bool previewAnswerCurrent(const LoginScreen& screen, int previewCounter) {
    if (previewCounter != screen.previewCounter || !screen.previewShown || !screen.active) return false;
    return !screen.sceneMode || screen.scenePhase == 3 || screen.scenePhase == 4;
}

void reportFailure(LoginScreen& screen, const std::string& text) {
    if (screen.sceneMode) screen.sceneFailure(text);
    else showFailure(screen, text);
}

void markOnce(LoginScreen& screen, const std::string& stage) {
    for (const auto& marked : screen.stagesMarked) {
        if (marked == stage) return;
    }
    screen.markStage(stage);
}

// The creation screen's answers belong to the creation screen and the step
// that opened it.
bool creationAnswerCurrent(const LoginScreen& screen, int creationCounter, int generation) {
    return screen.aliveToken()->load() && screen.creationCounter == creationCounter &&
           screen.generation == generation;
}

void refreshLayers(LoginScreen& screen) {
    if (screen.refreshHook) screen.refreshHook();
}

// Other platforms play the selection's transition one frame later and
// then start the entry, while the screen still shows this selection.
void enterAfterTransition(LoginScreen& screen) {
    LoginScreen* target = &screen;
    const int generation = screen.generation;
    screen.post(screen.aliveToken(), [target, generation] {
        target->entryView.transition();
        if (target->active && target->stage == LoginScreen::kSelection && target->generation == generation)
            enterWorld(*target, false);
    });
}

}  // namespace

void introAnswer(LoginScreen& screen, int introCounter, bool ok) {
    if (introCounter != screen.introCounter || !screen.introPending || !screen.active) return;
    screen.introReady = ok;
    screen.introFailed = !ok;
    if (!ok) {
        screen.introContinuation = nullptr;
        reportFailure(screen, "Could not prepare the Orc view. Try again.");
        return;
    }
    if (screen.sceneMode) screen.reportSceneReady();
    if ((screen.stage == LoginScreen::kAccount || screen.stage == LoginScreen::kServers ||
         screen.stage == LoginScreen::kNotice) &&
        screen.introDoneHook)
        screen.introDoneHook();
    auto continuation = std::move(screen.introContinuation);
    screen.introContinuation = nullptr;
    if (continuation) continuation();
}

void introStartAnswer(LoginScreen& screen, bool ok) {
    if (!ok) {
        screen.introFailed = true;
        screen.introContinuation = nullptr;
        reportFailure(screen, "Could not load the Orc scene. Try again.");
        return;
    }
    // The next intro step runs one frame later.
    LoginScreen* target = &screen;
    const int counter = screen.introCounter;
    screen.post(screen.aliveToken(), [target, counter] { introAnswer(*target, counter, true); });
}

void previewAnswer(LoginScreen& screen, int previewCounter, bool ok) {
    if (!previewAnswerCurrent(screen, previewCounter)) return;
    screen.previewReady = ok;
    if (ok) {
        markOnce(screen, "selection-first-scene");
    } else {
        if (screen.previewFailure("frame presentation failed")) return;
        reportFailure(screen, "Could not prepare the character view. Try again.");
    }
    // The layer the platform shows decides, whatever the stage says.
    if (screen.selectionLayer) {
        screen.selectionLayer->controlsShown = screen.previewReady && screen.controlsReady;
    } else if (screen.creationLayer) {
        screen.creationLayer->previewReady = screen.previewReady;
        if (screen.previewReady) screen.creationLayer->waiting = false;
    } else {
        screen.entryEnabled = screen.previewReady && !screen.blocked && screen.worldSession && screen.selectedSlot >= 0;
    }
    refreshLayers(screen);
}

void lookAnswer(LoginScreen& screen, int previewCounter, const std::string& error) {
    if (!previewAnswerCurrent(screen, previewCounter) || error.empty()) return;
    if (screen.previewFailure(error)) return;
    reportFailure(screen, "Could not load the character look: " + error);
}

void selectionControlsReady(LoginScreen& screen, int generation, int previewCounter) {
    if (!screen.aliveToken()->load() || screen.generation != generation || screen.previewCounter != previewCounter ||
        !screen.active || screen.stage != LoginScreen::kSelection || !screen.previewShown || screen.blocked)
        return;
    markOnce(screen, "selection-controls-ready");
    screen.controlsReady = true;
    if (screen.previewReady && screen.selectionLayer) screen.selectionLayer->controlsShown = true;
    if (screen.controlsHook) screen.controlsHook();
    refreshLayers(screen);
}

void selectionAction(LoginScreen& screen, int action, bool enterRegistration) {
    if (screen.blocked) return;
    screen.loginLog("LUMORA_SELECTION_ACTION action=" + std::to_string(action) +
                    " slot=" + std::to_string(screen.selectedSlot));
    switch (action) {
        case kEnter: {
            if (!enterRegistration) return;
            if (!screen.previewShown) {
                if (screen.active && screen.stage == LoginScreen::kSelection) enterWorld(screen, false);
                return;
            }
            if (!screen.previewReady || !screen.controlsReady) return;
            screen.setWaiting(action);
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
                screen.setWaiting(0);
                screen.selectionInput = true;
            }
            return;
        }
        case kCreate:
            if (enterRegistration || screen.creationOpen) return;
            screen.draft = ui::CharacterDraft{};
            if (screen.worldSession) screen.draft->nation = screen.worldSession->characters().nation;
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
            qv::ui::callViewHook(screen.host().exit, "LoginHost::exit");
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

void serverSelected(LoginScreen& screen, int index) { screen.selectedServer = index; }

void serverEnter(LoginScreen& screen, bool panelBusy, int chosenRow, int& confirmedRow) {
    if (screen.blocked || panelBusy) return;
    if (chosenRow != confirmedRow) {
        confirmedRow = chosenRow;
        return;
    }
    if (screen.selectedServer < 0 || !screen.grant) return;
    const auto index = static_cast<std::size_t>(screen.selectedServer);
    if (index >= screen.grant->servers.size() || screen.grant->servers[index].userCount < 0) return;
    connectSelected(screen);
}

void accountFormAction(LoginScreen& screen, int index) { screen.accountAction(index); }

void accountFormBack(LoginScreen& screen) { screen.showAccount(); }

void accountsRelisted(LoginScreen& screen, int generation) {
    if (!isCurrent(screen, generation) || screen.stage != LoginScreen::kAccount || screen.blocked) return;
    screen.showAccount();
}

void creationOption(LoginScreen& screen, int value) { screen.creationScreen.option(value); }

void creationSlider(LoginScreen& screen, float value) { screen.creationScreen.slider(value); }

void hairColourChosen(LoginScreen& screen, int creationCounter, int generation, int colour, bool finalChoice) {
    if (!creationAnswerCurrent(screen, creationCounter, generation) || screen.stage != LoginScreen::kCreation) return;
    if (screen.draft) screen.draft->hairColour = colour;
    screen.creationScreen.recolourPreview(colour);
    if (finalChoice) screen.syncHairFields(true);
}

void hairPaletteAnswer(LoginScreen& screen, int creationCounter, int generation, bool ok) {
    if (!creationAnswerCurrent(screen, creationCounter, generation) || screen.stage != LoginScreen::kCreation) return;
    screen.creationScreen.hairFields(ok, false);
}

void hairFieldsChanged(LoginScreen& screen, int creationCounter, int generation) {
    if (!creationAnswerCurrent(screen, creationCounter, generation)) return;
    screen.updateCreationView();
    if (screen.creationLayer && screen.creationLayer->palette) screen.creationScreen.hairFields(true, true);
}

void nationPanelReady(LoginScreen& screen, bool ok) {
    if (!screen.active || !screen.nationPanelReady) return;
    if (ok) screen.reportSceneReady();
    else screen.sceneFailure("Could not prepare the nation screen. Try again.");
}

}  // namespace qv::core::login
