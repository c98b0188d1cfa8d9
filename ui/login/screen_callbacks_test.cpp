#include "ui/login/screen_callbacks.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "protocol/login/account_grant.h"
#include "ui/login/manual_ui.h"
#include "ui/login/screen_fixture.h"
#include "world/session/world_session.h"

namespace qv::core::login {
namespace {

using ui::LoginScreen;

// The host's scene calls of a screen, answered by hand.
struct SceneHost {
    std::vector<ui::LoginHost::Done> intros;
    std::vector<ui::LoginHost::Done> reveals;
    std::vector<std::string> logged;
    int music = 0;

    ui::LoginHost host() {
        ui::LoginHost made;
        made.showIntro = [this](ui::LoginHost::Done done) { intros.push_back(std::move(done)); };
        made.sceneReveal = [this](std::int32_t, ui::LoginHost::Done done) { reveals.push_back(std::move(done)); };
        made.playLoginMusic = [this] { ++music; };
        made.log = [this](const std::string& line) { logged.push_back(line); };
        return made;
    }
};

TEST(IntroSceneTest, OnlyTheLatestRequestCounts) {
    testing::ManualUi ui;
    SceneHost scene;
    LoginScreen screen = testing::makeScreen(ui.env(), scene.host());
    screen.step = LoginScreen::kAccount;
    screen.ensureIntro();
    screen.stopIntro();
    screen.ensureIntro();
    ASSERT_EQ(scene.intros.size(), 2u);
    int continued = 0;
    screen.afterIntro = [&continued] { ++continued; };
    scene.intros[0](true);  // answers the intro that was closed
    EXPECT_TRUE(scene.reveals.empty());

    scene.intros[1](true);
    ASSERT_EQ(scene.reveals.size(), 1u);
    EXPECT_EQ(continued, 0);
    scene.reveals[0](true);
    EXPECT_EQ(continued, 1);
    EXPECT_TRUE(screen.introReady);
    EXPECT_EQ(scene.music, 1);
    EXPECT_FALSE(screen.afterIntro);
}

TEST(IntroSceneTest, FailuresDropTheContinuation) {
    for (const bool loaded : {false, true}) {
        SCOPED_TRACE(loaded ? "not presented" : "not loaded");
        testing::ManualUi ui;
        SceneHost scene;
        LoginScreen screen = testing::makeScreen(ui.env(), scene.host());
        screen.step = LoginScreen::kAccount;
        screen.ensureIntro();
        screen.afterIntro = [] { FAIL() << "ran after a failed intro"; };
        scene.intros.at(0)(loaded);
        if (loaded) scene.reveals.at(0)(false);
        EXPECT_TRUE(screen.introFailed);
        EXPECT_FALSE(screen.afterIntro);
        EXPECT_EQ(screen.status, loaded ? "Could not prepare the Orc view. Try again."
                                        : "Could not load the Orc scene. Try again.");
        EXPECT_EQ(scene.music, 0);
    }
}

TEST(PreviewAnswerTest, AHandledPreviewFailureGoesOnWithoutThePreview) {
    testing::ManualUi ui;
    SceneHost scene;
    LoginScreen screen = testing::makeScreen(ui.env(), scene.host());
    screen.selectionSceneShown = true;
    screen.step = LoginScreen::kCharacters;
    previewAnswer(screen, screen.throneGeneration, false);  // the PC goes on without a preview
    EXPECT_EQ(screen.status, "3D preview unavailable. You can still select a character and enter.");
    EXPECT_FALSE(screen.selectionSceneShown);
    EXPECT_EQ(scene.logged.back(), "PC character selection preview unavailable: frame presentation failed");

    testing::ManualUi other;
    LoginScreen phone = testing::makeScreen(other.env("android"));
    phone.selectionSceneShown = true;
    phone.step = LoginScreen::kCharacters;
    previewAnswer(phone, phone.throneGeneration, false);
    EXPECT_EQ(phone.status, "Could not prepare the character view. Try again.");
}

TEST(PreviewAnswerTest, ReadyPreviewAndControlsShowTheSelection) {
    testing::ManualUi ui;
    SceneHost scene;
    LoginScreen screen = testing::makeScreen(ui.env(), scene.host());
    screen.selectionSceneShown = true;
    screen.step = LoginScreen::kCharacters;
    screen.selectionLayer.emplace();
    screen.entryStartMs = 0;
    previewAnswer(screen, 0, true);
    EXPECT_FALSE(screen.selectionLayer->controlsShown);
    selectionControlsReady(screen, screen.operationGeneration, screen.throneGeneration);
    EXPECT_TRUE(screen.selectionLayer->controlsShown);
    previewAnswer(screen, 0, true);
    selectionControlsReady(screen, screen.operationGeneration, screen.throneGeneration);
    // Each stage is logged once per server entered.
    EXPECT_EQ(scene.logged, (std::vector<std::string>{"ENTRY_STAGE phase=selection-first-scene elapsedMs=0",
                                                      "ENTRY_STAGE phase=selection-controls-ready elapsedMs=0"}));
    previewAnswer(screen, 5, false);  // an older preview request
    EXPECT_TRUE(screen.selectionReady);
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
        {"creation layer at the selection stage", LoginScreen::kCharacters, false, true},
        {"both layers", LoginScreen::kCreation, true, true},
        {"no layer at the selection stage", LoginScreen::kCharacters, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ManualUi ui;
        LoginScreen screen = testing::makeScreen(ui.env());
        screen.selectionSceneShown = true;
        screen.controlsReady = true;
        screen.step = c.stage;
        screen.selectedIndex = 0;
        screen.session = std::make_shared<WorldSession>(nullptr, "Vezezoz", net::Characters{});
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

TEST(LookAnswerTest, AnUnhandledLookFailureNamesTheLook) {
    testing::ManualUi ui;
    LoginScreen screen = testing::makeScreen(ui.env("android"));  // the PC handles preview failures itself
    screen.selectionSceneShown = true;
    lookAnswer(screen, screen.throneGeneration + 1, "missing part chr/a.m3");  // an older scene's answer
    EXPECT_EQ(screen.status, "");
    lookAnswer(screen, screen.throneGeneration, "missing part chr/a.m3");
    EXPECT_EQ(screen.status, "Could not load the character look: missing part chr/a.m3");
}

TEST(SelectionActionTest, EveryActionIsLoggedAndSlotsMoveByOne) {
    testing::ManualUi ui;
    SceneHost scene;
    LoginScreen screen = testing::makeScreen(ui.env(), scene.host());
    screen.step = LoginScreen::kCharacters;
    screen.selectedIndex = 0;
    selectionAction(screen, kPrevious, false);
    EXPECT_EQ(screen.selectedIndex, 0);
    selectionAction(screen, kNext, false);
    EXPECT_EQ(screen.selectedIndex, 1);
    selectionAction(screen, kEnter, false);  // the registration without the enter flag does nothing
    EXPECT_EQ(scene.logged,
              (std::vector<std::string>{"LUMORA_SELECTION_ACTION action=6 slot=0",
                                        "LUMORA_SELECTION_ACTION action=5 slot=0",
                                        "LUMORA_SELECTION_ACTION action=1 slot=1"}));
    screen.busy = true;
    selectionAction(screen, kNext, false);
    EXPECT_EQ(scene.logged.size(), 3u);
}

TEST(SelectionActionTest, CreateOpensOnceAndBackReturnsToTheAccountForm) {
    testing::ManualUi ui;
    testing::StudioScreen studio;
    LoginScreen screen = studio.make(ui.env());
    screen.step = LoginScreen::kCharacters;
    selectionAction(screen, kCreate, true);
    EXPECT_FALSE(screen.draft);
    selectionAction(screen, kCreate, false);
    EXPECT_TRUE(screen.draft);
    EXPECT_EQ(screen.step, LoginScreen::kCreation);
    EXPECT_TRUE(screen.creationOpen);
    selectionAction(screen, kBack, false);
    EXPECT_FALSE(screen.creationOpen);
    EXPECT_EQ(screen.step, LoginScreen::kAccount);
    EXPECT_TRUE(screen.accountFormShown);
}

TEST(SelectionActionTest, EnterWithoutACharacterWaitsNoLonger) {
    testing::ManualUi ui;
    LoginScreen screen = testing::makeScreen(ui.env());
    int entryResets = 0;
    screen.entryView.onReset = [&entryResets] { ++entryResets; };
    screen.step = LoginScreen::kCharacters;
    screen.selectionSceneShown = true;
    screen.selectionReady = true;
    screen.controlsReady = true;
    selectionAction(screen, kEnter, true);
    EXPECT_EQ(screen.status, "Select a character first.");
    EXPECT_FALSE(screen.busy);
    EXPECT_TRUE(screen.selectionInput);
    EXPECT_EQ(screen.irisStarts.size(), 1u);
    EXPECT_EQ(entryResets, 1);
}

TEST(ServerPanelTest, EnterConfirmsTheRowFirst) {
    testing::ManualUi ui;
    LoginScreen screen = testing::makeScreen(ui.env());
    int confirmed = 0;
    serverSelected(screen, 1);
    EXPECT_EQ(screen.selectedIndex, 1);
    serverEnter(screen, false, 1, confirmed);
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(screen.operation);  // no grant: nothing to connect with
    serverEnter(screen, true, 0, confirmed);
    EXPECT_EQ(confirmed, 1);
}

// Wires the creation screen of a screen to a list of what reached it.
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
    const auto newStep = [](LoginScreen& screen) { ++screen.operationGeneration; };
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
        testing::StudioScreen studio;
        LoginScreen screen = studio.make(ui.env());
        screen.step = LoginScreen::kCharacters;
        selectionAction(screen, kCreate, false);
        ASSERT_EQ(screen.step, LoginScreen::kCreation);
        const int counter = screen.creationCounter;
        const int generation = screen.operationGeneration;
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
        {"screen busy", [](LoginScreen& s) { s.busy = true; }, false},
        {"screen not active", [](LoginScreen& s) { s.active = false; }, false},
        {"a newer step began", [](LoginScreen& s) { ++s.operationGeneration; }, false},
    };
    for (const AccountFormCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ManualUi ui;
        testing::StudioScreen studio;
        int built = 0;  // the PC form reads the saved names each time it is built
        ui::LoginHost host;
        host.savedAccountNames = [&built] {
            ++built;
            return std::vector<std::string>();
        };
        LoginScreen screen = studio.make(ui.env(), host);
        screen.step = LoginScreen::kServers;
        screen.showAccount();
        ASSERT_EQ(built, 1);
        const int generation = screen.operationGeneration;
        c.change(screen);
        accountsRelisted(screen, generation);
        EXPECT_EQ(built, c.shownAgain ? 2 : 1);
    }
}

TEST(AccountFormCallbackTest, ActionsAndBackReachTheForm) {
    testing::ManualUi ui;
    testing::StudioScreen studio;
    int settings = 0;
    ui::LoginHost host;
    host.showSettings = [&settings] { ++settings; };
    LoginScreen screen = studio.make(ui.env(), host);
    screen.showServers();
    accountFormAction(screen, 10);
    EXPECT_EQ(settings, 1);
    accountFormBack(screen);
    EXPECT_EQ(screen.step, LoginScreen::kAccount);
    EXPECT_TRUE(screen.accountFormShown);
}

}  // namespace
}  // namespace qv::core::login
