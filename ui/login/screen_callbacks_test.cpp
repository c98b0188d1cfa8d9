#include "ui/login/screen_callbacks.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "protocol/login/account_grant.h"
#include "ui/login/manual_ui.h"
#include "world/session/world_session.h"

namespace qv::core::login {
namespace {

using ui::LoginScreen;

TEST(IntroAnswerTest, OnlyTheLatestRequestCounts) {
    testing::ManualUi ui;
    LoginScreen screen(ui.env(), {});
    int continued = 0;
    screen.introPending = true;
    screen.introCounter = 2;
    screen.introContinuation = [&continued] { ++continued; };
    introAnswer(screen, 1, true);  // answers an older intro request
    EXPECT_EQ(continued, 0);
    EXPECT_FALSE(screen.introReady);

    introAnswer(screen, 2, true);
    EXPECT_EQ(continued, 1);
    EXPECT_TRUE(screen.introReady);
    EXPECT_FALSE(screen.introContinuation);
}

TEST(IntroAnswerTest, FailuresDropTheContinuation) {
    testing::ManualUi ui;
    LoginScreen screen(ui.env(), {});
    screen.messageSurface.emplace();
    screen.introPending = true;
    screen.introContinuation = [] { FAIL() << "ran after a failed intro"; };
    introAnswer(screen, 0, false);
    EXPECT_TRUE(screen.introFailed);
    EXPECT_EQ(*screen.messageSurface, "Could not prepare the Orc view. Try again.");

    screen.sceneMode = true;
    introStartAnswer(screen, false);
    EXPECT_EQ(screen.statusText, "Could not load the login scene: Could not load the Orc scene. Try again.");
}

TEST(PreviewAnswerTest, AHandledPreviewFailureShowsNoText) {
    testing::ManualUi ui;
    LoginScreen screen(ui.env(), {});
    screen.messageSurface.emplace();
    screen.previewShown = true;
    screen.stage = LoginScreen::kSelection;
    previewAnswer(screen, 0, false);  // the PC handles it and goes on without a preview
    EXPECT_EQ(*screen.messageSurface, "");
    EXPECT_EQ(screen.loginLogLines.back(), "PC character selection preview unavailable: frame presentation failed");

    testing::ManualUi other;
    LoginScreen phone(other.env("android"), {});
    phone.messageSurface.emplace();
    phone.previewShown = true;
    phone.stage = LoginScreen::kSelection;
    previewAnswer(phone, 0, false);
    EXPECT_EQ(*phone.messageSurface, "Could not prepare the character view. Try again.");
}

TEST(PreviewAnswerTest, ReadyPreviewAndControlsShowTheSelection) {
    testing::ManualUi ui;
    LoginScreen screen(ui.env(), {});
    screen.previewShown = true;
    screen.stage = LoginScreen::kSelection;
    screen.selectionLayer.emplace();
    previewAnswer(screen, 0, true);
    EXPECT_FALSE(screen.selectionLayer->controlsShown);
    selectionControlsReady(screen, screen.generation, screen.previewCounter);
    EXPECT_TRUE(screen.selectionLayer->controlsShown);
    previewAnswer(screen, 0, true);
    selectionControlsReady(screen, screen.generation, screen.previewCounter);
    EXPECT_EQ(screen.stagesMarked, (std::vector<std::string>{"selection-first-scene", "selection-controls-ready"}));
    previewAnswer(screen, 5, false);  // an older preview request
    EXPECT_TRUE(screen.previewReady);
}

// The preview's answer goes to the layer the platform shows, whatever the
// stage: the selection layer, else the creation layer, else the entry surface.
TEST(PreviewAnswerTest, TheLayerThatExistsTakesTheAnswer) {
    struct Case {
        const char* name;
        int stage;
        bool selection;
        bool creation;
    };
    const Case cases[] = {
        {"selection layer at the creation stage", LoginScreen::kCreation, true, false},
        {"creation layer at the selection stage", LoginScreen::kSelection, false, true},
        {"both layers", LoginScreen::kCreation, true, true},
        {"no layer at the selection stage", LoginScreen::kSelection, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ManualUi ui;
        LoginScreen screen(ui.env(), {});
        screen.previewShown = true;
        screen.controlsReady = true;
        screen.stage = c.stage;
        screen.selectedSlot = 0;
        screen.worldSession = std::make_shared<WorldSession>(nullptr, "Vezezoz", net::Characters{});
        if (c.selection) screen.selectionLayer.emplace();
        if (c.creation) screen.creationLayer.emplace(ui::CreationLayer{false, true, false});
        previewAnswer(screen, 0, true);
        if (c.selection) {
            EXPECT_TRUE(screen.selectionLayer->controlsShown);
        }
        if (c.creation) {
            EXPECT_EQ(screen.creationLayer->previewReady, !c.selection);
            EXPECT_EQ(screen.creationLayer->waiting, c.selection);
        }
        EXPECT_EQ(screen.entryEnabled, !c.selection && !c.creation);
    }
}

TEST(LookAnswerTest, AnUnhandledLookFailureNamesTheLookInEveryMode) {
    for (const bool sceneMode : {false, true}) {
        SCOPED_TRACE(sceneMode ? "scene" : "panels");
        testing::ManualUi ui;
        LoginScreen screen(ui.env("android"), {});  // the PC handles preview failures itself
        screen.messageSurface.emplace();
        screen.previewShown = true;
        screen.sceneMode = sceneMode;
        screen.scenePhase = 3;
        lookAnswer(screen, 0, "missing part chr/a.m3");
        if (sceneMode) {
            EXPECT_EQ(screen.statusText,
                      "Could not load the login scene: Could not load the character look: missing part chr/a.m3");
        } else {
            EXPECT_EQ(*screen.messageSurface, "Could not load the character look: missing part chr/a.m3");
        }
    }
}

TEST(SelectionActionTest, EveryActionIsLoggedAndSlotsMoveByOne) {
    testing::ManualUi ui;
    LoginScreen screen(ui.env(), {});
    screen.stage = LoginScreen::kSelection;
    screen.selectedSlot = 0;
    selectionAction(screen, kPrevious, false);
    EXPECT_EQ(screen.selectedSlot, 0);
    selectionAction(screen, kNext, false);
    EXPECT_EQ(screen.selectedSlot, 1);
    selectionAction(screen, kEnter, false);  // the registration without the enter flag does nothing
    EXPECT_EQ(screen.loginLogLines,
              (std::vector<std::string>{"LUMORA_SELECTION_ACTION action=6 slot=0",
                                        "LUMORA_SELECTION_ACTION action=5 slot=0",
                                        "LUMORA_SELECTION_ACTION action=1 slot=1"}));
    screen.blocked = true;
    selectionAction(screen, kNext, false);
    EXPECT_EQ(screen.loginLogLines.size(), 3u);
}

TEST(SelectionActionTest, CreateOpensOnceAndBackReturnsToTheAccountForm) {
    testing::ManualUi ui;
    LoginScreen screen(ui.env(), {});
    screen.stage = LoginScreen::kSelection;
    selectionAction(screen, kCreate, true);
    EXPECT_FALSE(screen.draft);
    selectionAction(screen, kCreate, false);
    EXPECT_TRUE(screen.draft);
    EXPECT_EQ(screen.stage, LoginScreen::kCreation);
    EXPECT_TRUE(screen.creationOpen);
    selectionAction(screen, kBack, false);
    EXPECT_FALSE(screen.creationOpen);
    EXPECT_EQ(screen.stage, LoginScreen::kAccount);
}

TEST(SelectionActionTest, EnterWithoutACharacterWaitsNoLonger) {
    testing::ManualUi ui;
    LoginScreen screen(ui.env(), {});
    int entryResets = 0;
    screen.entryView.onReset = [&entryResets] { ++entryResets; };
    screen.stage = LoginScreen::kSelection;
    screen.previewShown = true;
    screen.previewReady = true;
    screen.controlsReady = true;
    selectionAction(screen, kEnter, true);
    EXPECT_EQ(screen.statusText, "Select a character first.");
    EXPECT_EQ(screen.waitingMode, 0);
    EXPECT_TRUE(screen.selectionInput);
    EXPECT_EQ(screen.irisStarts.size(), 1u);
    EXPECT_EQ(entryResets, 1);
}

TEST(ServerPanelTest, EnterConfirmsTheRowFirst) {
    testing::ManualUi ui;
    LoginScreen screen(ui.env(), {});
    int confirmed = 0;
    serverSelected(screen, 1);
    EXPECT_EQ(screen.selectedServer, 1);
    serverEnter(screen, false, 1, confirmed);
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(screen.operation);  // no grant: nothing to connect with
    serverEnter(screen, true, 0, confirmed);
    EXPECT_EQ(confirmed, 1);
}

// Wires the creation screen and the account form of a screen to a list of
// what reached them.
struct ViewLog {
    explicit ViewLog(LoginScreen& screen) {
        auto& creation = screen.creationScreen;
        creation.onOption = [this](int value) { add("option " + std::to_string(value)); };
        creation.onSlider = [this](float value) {
            std::ostringstream text;
            text << "slider " << value;
            add(text.str());
        };
        creation.onRecolourPreview = [this](int colour) { add("recolour " + std::to_string(colour)); };
        creation.onHairFields = [this](bool palette, bool changed) {
            add("fields " + std::to_string(palette) + std::to_string(changed));
        };
        creation.onSyncHairFields = [this](bool flag) { add("sync " + std::to_string(flag)); };
        creation.onUpdateView = [this] { add("update view"); };
        screen.accountForm.onShow = [this] { add("account form"); };
        screen.accountForm.onAction = [this](int index) { add("account action " + std::to_string(index)); };
    }
    void add(std::string line) { lines.push_back(std::move(line)); }
    std::vector<std::string> lines;
};

// A creation screen opened from the selection, as the hair answers find it.
struct CreationCase {
    const char* name;
    std::function<void(LoginScreen&)> change;  // what happened before the answer
    std::function<void(LoginScreen&, int counter, int generation)> answer;
    std::vector<std::string> reached;
    int draftColour;
};

TEST(CreationScreenCallbackTest, AnswersReachTheCreationScreenOfTheirRequest) {
    const auto none = [](LoginScreen&) {};
    const auto colour = [](bool finalChoice) {
        return [finalChoice](LoginScreen& screen, int counter, int generation) {
            hairColourChosen(screen, counter, generation, 5, finalChoice);
        };
    };
    const auto palette = [](LoginScreen& screen, int counter, int generation) {
        hairPaletteAnswer(screen, counter, generation, true);
    };
    const auto fields = [](LoginScreen& screen, int counter, int generation) {
        hairFieldsChanged(screen, counter, generation);
    };
    const auto reopened = [](LoginScreen& screen) {
        selectionAction(screen, kBack, false);
        screen.showCharacters();
        selectionAction(screen, kCreate, false);
    };
    const auto newStep = [](LoginScreen& screen) { ++screen.generation; };
    const auto leftCreation = [](LoginScreen& screen) { screen.showCharacters(); };
    const auto paletteShown = [](LoginScreen& screen) { screen.creationLayer.emplace().palette = true; };
    const auto screenGone = [](LoginScreen& screen) { screen.aliveToken()->store(false); };

    const CreationCase cases[] = {
        {"option", none, [](LoginScreen& s, int, int) { creationOption(s, 7); }, {"option 7"}, 0},
        {"slider", none, [](LoginScreen& s, int, int) { creationSlider(s, 0.25f); }, {"slider 0.25"}, 0},
        {"colour while choosing", none, colour(false), {"recolour 5"}, 5},
        {"final colour", none, colour(true), {"recolour 5", "sync 1"}, 5},
        {"colour for a closed creation", reopened, colour(true), {}, 0},
        {"colour for an older step", newStep, colour(true), {}, 0},
        {"colour after leaving the creation", leftCreation, colour(true), {}, 0},
        {"colour after the screen went", screenGone, colour(true), {}, 0},
        {"palette answer", none, palette, {"fields 10"}, 0},
        {"palette answer after leaving", leftCreation, palette, {}, 0},
        {"palette answer for an older step", newStep, palette, {}, 0},
        {"fields changed", none, fields, {"update view"}, 0},
        {"fields changed with the palette", paletteShown, fields, {"update view", "fields 11"}, 0},
        {"fields changed after leaving", leftCreation, fields, {"update view"}, 0},
        {"fields changed for a closed creation", reopened, fields, {}, 0},
    };
    for (const CreationCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ManualUi ui;
        LoginScreen screen(ui.env(), {});
        screen.stage = LoginScreen::kSelection;
        selectionAction(screen, kCreate, false);
        ASSERT_EQ(screen.stage, LoginScreen::kCreation);
        const int counter = screen.creationCounter;
        const int generation = screen.generation;
        ViewLog log(screen);
        c.change(screen);
        log.lines.clear();
        c.answer(screen, counter, generation);
        EXPECT_EQ(log.lines, c.reached);
        ASSERT_TRUE(screen.draft);
        EXPECT_EQ(screen.draft->hairColour, c.draftColour);
    }
}

struct AccountFormCase {
    const char* name;
    std::function<void(LoginScreen&)> change;
    bool shownAgain;
};

TEST(AccountFormCallbackTest, ReListedAccountsShowTheCurrentFormAgain) {
    const AccountFormCase cases[] = {
        {"current form", [](LoginScreen&) {}, true},
        {"server list shown", [](LoginScreen& s) { s.showServers(); }, false},
        {"screen blocked", [](LoginScreen& s) { s.blocked = true; }, false},
        {"screen not active", [](LoginScreen& s) { s.active = false; }, false},
        {"a newer step began", [](LoginScreen& s) { ++s.generation; }, false},
    };
    for (const AccountFormCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ManualUi ui;
        LoginScreen screen(ui.env(), {});
        ViewLog log(screen);
        screen.showAccount();
        const int generation = screen.generation;
        c.change(screen);
        log.lines.clear();
        accountsRelisted(screen, generation);
        EXPECT_EQ(log.lines, c.shownAgain ? std::vector<std::string>{"account form"} : std::vector<std::string>{});
    }
}

TEST(AccountFormCallbackTest, ActionsAndBackReachTheForm) {
    testing::ManualUi ui;
    LoginScreen screen(ui.env(), {});
    ViewLog log(screen);
    screen.showServers();
    accountFormAction(screen, 3);
    accountFormBack(screen);
    EXPECT_EQ(screen.stage, LoginScreen::kAccount);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"account action 3", "account form"}));
}

}  // namespace
}  // namespace qv::core::login
