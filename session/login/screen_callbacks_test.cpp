#include "session/login/screen_callbacks.h"

#include <gtest/gtest.h>

#include "protocol/login/account_grant.h"
#include "session/login/manual_ui.h"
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
    previewAnswer(screen, 0, true);
    EXPECT_FALSE(screen.selectionControlsShown);
    selectionControlsReady(screen, screen.generation, screen.previewCounter);
    EXPECT_TRUE(screen.selectionControlsShown);
    previewAnswer(screen, 0, true);
    selectionControlsReady(screen, screen.generation, screen.previewCounter);
    EXPECT_EQ(screen.stagesMarked, (std::vector<std::string>{"selection-first-scene", "selection-controls-ready"}));
    previewAnswer(screen, 5, false);  // an older preview request
    EXPECT_TRUE(screen.previewReady);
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
    screen.stage = LoginScreen::kSelection;
    screen.previewShown = true;
    screen.previewReady = true;
    screen.controlsReady = true;
    selectionAction(screen, kEnter, true);
    EXPECT_EQ(screen.statusText, "Select a character first.");
    EXPECT_EQ(screen.waitingMode, 0);
    EXPECT_TRUE(screen.selectionInput);
    EXPECT_EQ(screen.irisStarts.size(), 1u);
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

}  // namespace
}  // namespace qv::core::login
