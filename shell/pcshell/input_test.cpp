#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bridge/world/native_world.h"
#include "platform/pc/tasks/task_queue.h"
#include "platform/pc/window/main_window.h"
#include "platform/pc/window/message_pump.h"
#include "render/records/live_player.h"
#include "render/scene/input_handler.h"
#include "render/worldlock/world_mutex.h"
#include "shell/pcshell/pc_shell.h"
#include "shell/pcshell/field_surface.h"
#include "shell/pcshell/shell_probe.h"
#include "shell/pcshell/surface_host.h"
#include "testing/gl/headless_gl.h"
#include "testing/support/log_capture.h"
#include "testing/support/temp_dir.h"
#include "ui/gameui/game_ui.h"
#include "ui/hud/combat_hud.h"
#include "ui/hud/pc_bar.h"
#include "ui/login/login_ui.h"
#include "ui/npc/cross_exchange_panel.h"
#include "ui/social/chat_panel.h"
#include "ui/toolkit/cairo/cairo_platform.h"
#include "ui/toolkit/canvas.h"
#include "ui/toolkit/paint.h"
#include "ui/toolkit/touch_event.h"

namespace pcshell {
namespace {

constexpr int kEnter = 0x0D;
constexpr int kEscape = 0x1B;
constexpr int kPageUp = 0x21;
constexpr int kPrintScreen = 0x2C;
constexpr int kF1 = 0x70;
constexpr int kF12 = 0x7B;

// A panel that takes or declines keys and touches and remembers them.
class KeyPanel final : public qv::ui::Surface {
public:
    void onDraw(qv::ui::Canvas& /*canvas*/) override {}
    bool onKey(int key, bool, bool, bool) override {
        keys.push_back(key);
        return takes;
    }
    bool onTouchEvent(const qv::ui::TouchEvent& event) override {
        touches.push_back(event.action);
        return true;
    }
    bool takes = false;
    std::vector<int> keys;
    std::vector<int> touches;
};

// The real shell on an offscreen window whose callbacks are the shell's own,
// with a headless GL context current for the engine.
struct InputTest : ::testing::Test {
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        uiThreadRegistry().makeCallerOwner();
        shell = std::make_unique<PcShell>(ShellOptions{});
        std::string error;
        ASSERT_TRUE(pc::createMainWindow(u"LumoraQV[Loading] PID:0", 1024, 576, shell->windowCallbacks(), error))
            << error;
        pc::pumpMessages();
        ASSERT_TRUE(PcShellProbe::startDrawing(*shell, error)) << error;
        PcShellProbe::setDataRoot(*shell, root.path().string());
        std::lock_guard<std::mutex> hold(qv::native::worldMutex());
        qv::render::globalLivePlayer() = qv::render::LivePlayer{};
        qv::render::sharedWorldState().commands.clear();
    }
    void TearDown() override {
        shell.reset();
        uiThreadRegistry().clear();
        closeTestWindow();
    }

    // A fake-session world whose engine has started, so that keys reach it.
    void enterWorld() {
        PcShellProbe::enterWorld(*shell, true);
        qv::native::NativeApp* app = PcShellProbe::nativeWorld(*shell);
        ASSERT_NE(app, nullptr);
        for (int i = 0; i < 100000 && app->engine->ready == 0 && qv::native::hasWorldFailed(app) == 0; ++i) {
            qv::native::worldFrame(app);
            std::this_thread::yield();
        }
        ASSERT_NE(app->engine->ready, 0);
        app->engine->viewport[0] = 1024;
        app->engine->viewport[1] = 576;
        app->engine->input.handled.clear();
        game = PcShellProbe::gameUi(*shell);
    }
    std::vector<qv::render::InputEvent>& engineEvents() {
        return PcShellProbe::nativeWorld(*shell)->engine->input.handled;
    }
    std::vector<std::int32_t> uiActions() {
        std::lock_guard<std::mutex> hold(qv::native::worldMutex());
        const auto& codes = qv::render::sharedWorldState().commands;
        return {codes.begin(), codes.end()};
    }

    Uint32 windowId() const { return SDL_GetWindowID(pc::mainWindow()); }
    void pushKey(Uint32 type, SDL_Scancode scancode, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = windowId();
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat;
        e.key.keysym.scancode = scancode;
        e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    void pushText(const std::string& text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = windowId();
        std::snprintf(e.text.text, sizeof e.text.text, "%s", text.c_str());
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    void pushWheel(float notches, int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = windowId();
        e.wheel.y = static_cast<Sint32>(notches);
        e.wheel.preciseY = notches;
        e.wheel.mouseX = x;
        e.wheel.mouseY = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    void pushButton(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = windowId();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    void press(SDL_Scancode scancode) {
        pushKey(SDL_KEYDOWN, scancode);
        pushKey(SDL_KEYUP, scancode);
    }
    static void pump() { pc::pumpMessages(); }
    static void runTasks() { uiThreadRegistry().runDue(256); }

    qv::testing::TempDir root;
    std::unique_ptr<PcShell> shell;
    qv::ui::GameUi* game = nullptr;
};

TEST_F(InputTest, LoginFieldsAndAPasswordDialogTakeRealKeysAndText) {
    shell->showField("account", {100, 100, 400, 130}, false, 14, -1, 0);
    shell->showField("password", {100, 140, 400, 170}, true, 14, -1, 0);
    shell->updateIme(PcShellProbe::loginField(*shell, "account"));
    pushText("tarn");
    press(SDL_SCANCODE_TAB);
    pump();
    FieldSurface* account = PcShellProbe::loginField(*shell, "account");
    FieldSurface* password = PcShellProbe::loginField(*shell, "password");
    EXPECT_EQ(account->text, U"tarn");
    EXPECT_EQ(PcShellProbe::focusedTarget(*shell), password) << "Tab moves the focus";
    shell->updateIme(account);
    press(SDL_SCANCODE_RETURN);
    pump();
    EXPECT_EQ(PcShellProbe::focusedTarget(*shell), password) << "Enter with an empty password moves there";
    pushText("s3cr");
    pump();
    EXPECT_EQ(password->text, U"s3cr");

    std::vector<std::string> calls;
    qv::ui::TextInputRequest request;
    request.password = true;
    request.onCancel = [&] { calls.push_back("cancel"); };
    request.onDone = [&](std::string& text) { calls.push_back("done " + text); };
    const std::int32_t id = shell->openInput(request);
    pushText("\xC3\xA7\xC3\xB6\xE2\x82\xAC" "ab");  // five code points, eight bytes
    pump();
    DialogSurface* dialog = PcShellProbe::dialog(*shell, id);
    ASSERT_NE(dialog, nullptr);
    qv::ui::Canvas canvas(dialog->width, dialog->height);
    dialog->draw(canvas);
    const std::string picture(canvas.commands.begin(), canvas.commands.end());
    EXPECT_NE(picture.find("*****|"), std::string::npos);
    EXPECT_EQ(picture.find("******"), std::string::npos);
    press(SDL_SCANCODE_ESCAPE);
    pump();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "cancel");
    EXPECT_EQ(calls[1], "done \xC3\xA7\xC3\xB6\xE2\x82\xAC" "ab");
    EXPECT_FALSE(PcShellProbe::hasDialog(*shell, id));
}

TEST_F(InputTest, HeldKeysAndPageUpReachTheWorldThenLeavingTearsItDownInOrder) {
    enterWorld();
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_W);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_W, 1);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_W, 1);
    pushKey(SDL_KEYUP, SDL_SCANCODE_W);
    pump();
    std::vector<std::string> seen;
    for (const auto& e : engineEvents()) {
        seen.push_back(std::to_string(e.keyCode) + (e.action == 0 ? " down" : " up") + " r" + std::to_string(e.repeat));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"51 down r0", "51 down r1", "51 down r1", "51 up r0"}));
    EXPECT_TRUE(PcShellProbe::heldEngineKeys(*shell).empty());

    pushKey(SDL_KEYDOWN, SDL_SCANCODE_PAGEUP);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_PAGEUP, 1);
    pushKey(SDL_KEYUP, SDL_SCANCODE_PAGEUP);
    pump();
    EXPECT_EQ(uiActions(), std::vector<std::int32_t>{30}) << "queued once, repeats queue nothing";

    // Two leave confirmations answered in a row leave once; a dialog of the
    // world and a toast of the old game UI never answer or show.
    qv::testing::LogCapture log;
    const qv::ui::UiEnv oldEnv = PcShellProbe::gameEnv(*shell);
    const qv::ui::WorldShellPlatform bundle = shell->shell();
    bool worldDialogClosed = false;
    qv::ui::ConfirmRequest other;
    other.confirmLabel = "Tamam";
    other.onClose = [&] { worldDialogClosed = true; };
    const std::int32_t worldDialog = shell->confirm(other);
    bundle.confirmLeave();
    bundle.confirmLeave();
    runTasks();
    const std::int32_t second = PcShellProbe::nextDialogId(*shell) - 1;
    DialogSurface* question = PcShellProbe::dialog(*shell, second);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->title, "Oyundan çık");
    EXPECT_EQ(question->message, "Return to character selection?");
    EXPECT_EQ(question->confirmLabel, "Çık");
    EXPECT_EQ(question->cancelLabel, "Vazgeç");
    PcShellProbe::dialog(*shell, second - 1)->input(kEnter);
    question->input(kEnter);
    EXPECT_EQ(PcShellProbe::worldState(*shell), 1) << "left from a task of its own";
    oldEnv.toast("eski");
    runTasks();
    EXPECT_EQ(log.count("dünyadan çıkılıyor"), 1);
    EXPECT_EQ(PcShellProbe::worldState(*shell), 0);
    EXPECT_EQ(PcShellProbe::gameUi(*shell), nullptr);
    EXPECT_EQ(PcShellProbe::nativeWorld(*shell), nullptr);
    EXPECT_FALSE(PcShellProbe::hasDialog(*shell, worldDialog));
    EXPECT_FALSE(worldDialogClosed);
    EXPECT_FALSE(PcShellProbe::toast(*shell)->visible);
    EXPECT_EQ(log.count("toast: eski"), 0);
    EXPECT_FALSE(PcShellProbe::loginUi(*shell)->stopped) << "the login screens are back";
    EXPECT_EQ(PcShellProbe::loginUi(*shell)->sessionClosedText, "Session closed.");
    const std::vector<std::string> lines = log.lines();
    auto at = [&lines](const std::string& part) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].find(part) != std::string::npos) return static_cast<long>(i);
        }
        return -1L;
    };
    EXPECT_LT(at("dünyadan çıkılıyor"), at("FOCUS_LOST"));
    EXPECT_LT(at("FOCUS_LOST"), at("ACTIVITY_DESTROYED"));
    bundle.confirmLeave();
    runTasks();
    EXPECT_EQ(PcShellProbe::nextDialogId(*shell), second + 1) << "no question outside the world";
}

TEST_F(InputTest, TheWorldKeyMap) {
    enterWorld();
    qv::testing::LogCapture log;
    struct Case {
        const char* name;
        int key;
        std::vector<std::int32_t> actions;
        std::vector<int> engineCodes;
    };
    const Case cases[] = {
        {"digit 1", '1', {}, {8}}, {"numpad 8", 0x68, {}, {15}}, {"K", 'K', {}, {39}}, {"Z", 'Z', {}, {54}},
        {"I", 'I', {3}, {}},       {"numpad 9", 0x69, {18}, {}}, {"0", '0', {19}, {}}, {"U", 'U', {1021}, {}},
        {"N", 'N', {2005}, {}},
    };
    for (const Case& c : cases) {
        engineEvents().clear();
        {
            std::lock_guard<std::mutex> hold(qv::native::worldMutex());
            qv::render::sharedWorldState().commands.clear();
        }
        shell->key(c.key, true, false, false, false);
        shell->key(c.key, false, false, false, false);
        EXPECT_EQ(uiActions(), c.actions) << c.name;
        std::vector<int> codes;
        for (const auto& e : engineEvents()) {
            if (e.action == 0) codes.push_back(e.keyCode);
        }
        EXPECT_EQ(codes, c.engineCodes) << c.name;
    }

    // Turn keys are held by the shell, not the engine.
    shell->key('A', true, false, false, false);
    EXPECT_EQ(PcShellProbe::heldTurnKeys(*shell).count('A'), 1u);
    shell->key('A', false, false, false, false);
    EXPECT_TRUE(PcShellProbe::heldTurnKeys(*shell).empty());

    // Q toggles the battle pass only plainly and without a dialog.
    shell->key('Q', true, false, true, false);
    EXPECT_FALSE(game->battlePassOpen);
    shell->key('Q', true, false, false, false);
    EXPECT_TRUE(game->battlePassOpen);
    shell->confirm({});
    shell->key('Q', true, false, false, false);
    EXPECT_TRUE(game->battlePassOpen) << "a shell dialog blocks Q";
    shell->key(kEscape, true, false, false, false);  // the dialog has the focus: Escape closes it

    // F1..F8 pick the bar page; G logs its state changes only.
    shell->key(kF1 + 2, true, false, false, false);
    EXPECT_EQ(game->barPage, 2);
    EXPECT_EQ(log.count("bar sayfası 3: "), 1);
    shell->key('G', true, false, false, false);
    shell->key('G', true, false, false, true);
    shell->key('G', false, false, false, false);
    EXPECT_EQ(log.count("G GM koşusu basılı"), 1);
    EXPECT_EQ(log.count("G GM koşusu bırakıldı"), 1);

    // Print Screen queues one shot per release; F12 with Ctrl an evidence shot.
    shell->key(kPrintScreen, true, false, false, false);
    shell->key(kPrintScreen, false, false, false, false);
    shell->key(kF12, true, true, false, false);
    ASSERT_EQ(PcShellProbe::screenshotQueue(*shell).size(), 2u);
    EXPECT_NE(PcShellProbe::screenshotQueue(*shell)[0].find("/screenshots/shot-"), std::string::npos);
    EXPECT_EQ(PcShellProbe::screenshotQueue(*shell)[1].rfind(PcShellProbe::root(*shell) + "/pc/evidence/shot-", 0), 0u);

    // T toggles walking and says so.
    shell->key('T', true, false, false, false);
    EXPECT_EQ(log.count("toast: Walk"), 1);
    // C sits or stands and logs the outcome with the posture.
    shell->key('C', true, false, false, false);
    EXPECT_EQ(log.count("C otur/kalk: reddedildi (3 sn / hareket / hazırlık) duruş=1"), 1);
}

TEST_F(InputTest, AutoForwardHoldsTheForwardKeyUntilEOrAMovementKey) {
    enterWorld();
    shell->key('E', true, false, false, false);
    EXPECT_TRUE(PcShellProbe::autoForward(*shell));
    EXPECT_EQ(PcShellProbe::heldEngineKeys(*shell).count(51), 1u);
    shell->key('E', true, false, false, true);
    EXPECT_TRUE(PcShellProbe::autoForward(*shell)) << "E ignores its repeats";
    shell->key('S', true, false, false, false);
    EXPECT_FALSE(PcShellProbe::autoForward(*shell));
    std::vector<std::string> seen;
    for (const auto& e : engineEvents()) seen.push_back(std::to_string(e.keyCode) + (e.action == 0 ? "d" : "u"));
    EXPECT_EQ(seen, (std::vector<std::string>{"51d", "51u", "47d"})) << "S stops auto-forward, then moves back";
    shell->key('S', false, false, false, false);
}

TEST_F(InputTest, SurfacesSeeKeysFirstAndAModalOneEndsTheWalk) {
    enterWorld();
    KeyPanel lower;
    KeyPanel modal;
    showAt(lower, 0, 0, 100, 100);
    showAt(modal, 10, 10, 50, 50);
    modal.blocksKeysBelow = true;
    game->panels = {&lower, &modal};
    game->chatPanel = nullptr;
    shell->key('B', true, false, false, false);
    EXPECT_EQ(modal.keys, std::vector<int>{'B'});
    EXPECT_TRUE(lower.keys.empty()) << "the modal surface declined and ended the walk";
    modal.takes = true;
    shell->key(kEnter, true, false, false, false);
    EXPECT_EQ(modal.keys.size(), 2u);
    game->panels.clear();
}

TEST_F(InputTest, EscapeCancelsAPendingAreaSkillBeforeAnyWindow) {
    enterWorld();
    qv::testing::LogCapture log;
    qv::render::EngineInput& input = PcShellProbe::nativeWorld(*shell)->engine->input;
    input.groundTarget.active = true;
    KeyPanel panel;
    showAt(panel, 0, 0, 10, 10);
    game->panels = {&panel};
    shell->key(kEscape, true, false, false, false);
    EXPECT_EQ(log.count("alan skilli: Esc iptal"), 1);
    EXPECT_TRUE(panel.visible);
    shell->key(kEscape, true, false, false, true);  // Escape acts on repeats too
    EXPECT_FALSE(panel.visible);
    game->panels.clear();
}

TEST_F(InputTest, ViewBitZeroTurnsTheWorldSideOffAndCanAlwaysBeSwitchedBack) {
    enterWorld();
    shell->key('C', true, false, true, false);
    EXPECT_EQ(PcShellProbe::viewFlags(*shell), 1);
    EXPECT_EQ(PcShellProbe::nativeWorld(*shell)->engine->input.viewFlags, 1);
    // While typing, Shift+C only switches the bit off.
    FieldSurface* field = nullptr;
    shell->showField("chat", {0, 0, 100, 20}, false, 14, -1, 0);
    field = PcShellProbe::loginField(*shell, "chat");
    shell->updateIme(field);
    shell->key('O', true, false, false, false);
    EXPECT_EQ(PcShellProbe::viewFlags(*shell), 1) << "busy: O goes to the field";
    shell->key('C', true, false, true, false);
    EXPECT_EQ(PcShellProbe::viewFlags(*shell), 0);
    shell->key('C', true, false, true, false);
    EXPECT_EQ(PcShellProbe::viewFlags(*shell), 0) << "busy and bit 0 off: Shift+C goes to the field";
}

TEST_F(InputTest, F12SendsTheGameToTheBackgroundOnce) {
    enterWorld();
    qv::testing::LogCapture log;
    shell->key(kF12, true, false, false, false);
    shell->key(kF12, true, false, false, false);
    EXPECT_TRUE(PcShellProbe::backgrounded(*shell));
    EXPECT_EQ(log.count("F12: arka plana alındı (onPause)"), 1);
    EXPECT_EQ(game->transientClosed, 1);
    EXPECT_EQ(log.count("FOCUS_LOST"), 1);
}

TEST_F(InputTest, TheChatLineTakesTheLineOpenedByEnter) {
    enterWorld();
    qv::ui::ChatPanel chat;
    showAt(chat, 0, 500, 400, 30);
    std::vector<std::string> sent;
    chat.onSend = [&](const std::string& line) { sent.push_back(line); };
    game->chatPanel = &chat;
    game->panels = {&chat};
    press(SDL_SCANCODE_RETURN);
    pump();
    EXPECT_TRUE(chat.active);
    EXPECT_EQ(PcShellProbe::focusedTarget(*shell), PcShellProbe::chatLine(*shell));
    EXPECT_TRUE(chat.text.empty()) << "the Enter that opened the line is not typed into it";
    pushText("  selam \xC3\xBC ");
    press(SDL_SCANCODE_LEFT);
    press(SDL_SCANCODE_LEFT);
    pump();
    EXPECT_EQ(chat.caret, static_cast<std::int32_t>(chat.text.size()) - 3) << "one code point of two bytes back";
    press(SDL_SCANCODE_RETURN);
    pump();
    EXPECT_EQ(sent, std::vector<std::string>{"selam \xC3\xBC"});
    EXPECT_FALSE(chat.active);
    EXPECT_EQ(PcShellProbe::focusedTarget(*shell), nullptr);
    game->chatPanel = nullptr;
    game->panels.clear();
}

TEST_F(InputTest, LootBoxesAndSkillBarHandlesTakeTheirPress) {
    enterWorld();
    qv::testing::LogCapture log;
    qv::ui::LootHud loot;
    loot.shown = loot.markersActive = true;
    loot.windowWidth = 1024;
    loot.windowHeight = 576;
    // Two boxes at the same distance from (500, 300), one just out of reach.
    loot.markers = {7, 490.0 / 1024, 300.0 / 576, 0, 8, 510.0 / 1024, 300.0 / 576, 0, 9, 474.0 / 1024, 280.0 / 576, 0};
    std::vector<std::int32_t> opened;
    loot.openContent = [&](std::int32_t box, bool) { opened.push_back(box); };
    game->lootHud = &loot;
    shell->mouse(0, 500, 300);
    shell->mouse(2, 505, 300);
    shell->mouse(1, 505, 300);
    EXPECT_EQ(opened, std::vector<std::int32_t>{7}) << "the earlier of equally distant markers";
    EXPECT_EQ(log.count("loot kutusu tıklandı: içerik penceresi"), 1);
    EXPECT_FALSE(PcShellProbe::lootPress(*shell));
    opened.clear();
    shell->mouse(0, 474 - 26, 280);  // exactly 26 to the side of box 9
    EXPECT_EQ(opened, std::vector<std::int32_t>{9});
    shell->mouse(1, 474 - 26, 280);
    opened.clear();
    shell->mouse(0, 474 - 27, 280);
    EXPECT_TRUE(opened.empty()) << "27 to the side is out of reach";
    shell->mouse(1, 474 - 27, 280);
    game->lootHud = nullptr;

    qv::ui::LumoraHotbarColumns bar;
    bar.shown = true;
    bar.columns = 8;
    bar.handles = {{1, {0, 0, 20, 20}}, {4, {30, 0, 50, 20}}};
    qv::ui::CombatHud hud;
    game->combatHud = &hud;
    game->pcBar = &bar;
    game->viewportWidth = 1024;
    game->viewportHeight = 576;
    shell->mouse(0, 40, 10);
    EXPECT_EQ(PcShellProbe::hotbarGrab(*shell), 4);
    shell->mouse(1, 40, 10);
    EXPECT_EQ(bar.columns, 8) << "no ninth column";
    EXPECT_EQ(bar.layouts, 1) << "still laid out and stored";
    shell->mouse(0, 5, 5);
    shell->mouse(2, 25, 15);
    EXPECT_EQ(bar.x, 20);
    shell->mouse(1, 25, 15);
    EXPECT_EQ(log.count("skill bar taşındı: {\"horizontal\":1,"), 1);
    EXPECT_EQ(PcShellProbe::hotbarGrab(*shell), 0);
    game->combatHud = nullptr;
    game->pcBar = nullptr;
}

TEST_F(InputTest, CtrlClickOnACreatureStartsTheContinuousAttackLater) {
    enterWorld();
    qv::testing::LogCapture log;
    qv::ui::CombatHud hud;
    game->combatHud = &hud;
    game->attackable = {4321};
    qv::render::EngineInput& input = PcShellProbe::nativeWorld(*shell)->engine->input;
    input.pickables.push_back({100, 100, 200, 200, 4321});
    engineEvents().clear();
    PcShellProbe::setCtrl(*shell, true);
    shell->mouse(0, 150, 150);
    shell->mouse(1, 150, 150);
    runTasks();
    EXPECT_EQ(log.count("Ctrl+tık"), 0) << "the attack waits 150 ms";
    std::this_thread::sleep_for(std::chrono::milliseconds(170));
    runTasks();
    EXPECT_EQ(log.count("Ctrl+tık: sürekli saldırı açıldı"), 1);
    std::vector<int> keys;
    for (const auto& e : engineEvents()) {
        if (e.kind == qv::render::InputEvent::kKey) keys.push_back(e.keyCode * 10 + e.action);
    }
    EXPECT_EQ(keys, (std::vector<int>{460, 461}));
    game->combatHud = nullptr;
}

TEST_F(InputTest, APressOutsideAFocusedFieldTakesTheFocusAway) {
    shell->showField("account", {100, 100, 300, 130}, false, 14, -1, 0);
    FieldSurface* field = PcShellProbe::loginField(*shell, "account");
    shell->mouse(0, 150, 110);
    shell->mouse(1, 150, 110);
    EXPECT_EQ(PcShellProbe::focusedTarget(*shell), field);
    shell->mouse(0, 10, 10);
    EXPECT_EQ(PcShellProbe::focusedTarget(*shell), nullptr);
    shell->mouse(1, 10, 10);
}

// A panel that records wheels, touches and outside presses, or throws from
// its wheel handler.
class WheelPanel final : public qv::ui::Surface {
public:
    explicit WheelPanel(std::vector<std::string>* journal = nullptr, std::string name = {})
        : journal(journal), name(std::move(name)) {}
    void onDraw(qv::ui::Canvas& /*canvas*/) override {}
    bool onWheel(float x, float y, int notches) override {
        wheels.push_back(notches);
        lastX = x;
        lastY = y;
        if (throws) throw std::runtime_error("tekerlek bozuk");
        return true;
    }
    bool onTouchEvent(const qv::ui::TouchEvent& event) override {
        if (journal != nullptr) journal->push_back(name + " " + std::to_string(event.action));
        return true;
    }
    std::vector<std::string>* journal;
    std::string name;
    bool throws = false;
    std::vector<int> wheels;
    float lastX = -1;
    float lastY = -1;
};

// The UI task queue on a clock the test steps, put back when the test ends.
struct SteppedClock {
    SteppedClock() { uiThreadRegistry().setClock([this] { return now; }); }
    ~SteppedClock() { uiThreadRegistry().setClock({}); }
    void advanceTo(double ms) {
        now = ms;
        uiThreadRegistry().runDue(256);
    }
    double now = 10000;
};

TEST_F(InputTest, TheWheelGoesToTheSurfaceUnderThePointerInTheWorldOnly) {
    WheelPanel panel;
    showAt(panel, 100, 100, 200, 100);
    PcShellProbe::loginUi(*shell)->panels.push_back(&panel);
    pushWheel(2.0f, 150, 150);
    pump();
    shell->wheel(120, 150, 150);
    EXPECT_TRUE(panel.wheels.empty()) << "the login screens take no wheel";
    PcShellProbe::loginUi(*shell)->panels.clear();

    enterWorld();
    game->panels = {&panel};
    for (int delta : {60, -60, 240, -1, 0}) shell->wheel(delta, 150, 160);
    EXPECT_EQ(panel.wheels, (std::vector<int>{1, -1, 2, -1})) << "below one notch is one notch; 0 is nothing";
    EXPECT_EQ(panel.lastX, 50.0f);
    EXPECT_EQ(panel.lastY, 60.0f);
    pushWheel(1.0f, 150, 150);  // the window's own wheel message
    pump();
    ASSERT_EQ(panel.wheels.size(), 5u);
    EXPECT_EQ(panel.wheels.back(), 1);

    shell->wheel(-720, 10, 10);  // nothing under the pointer: the camera zooms
    EXPECT_EQ(panel.wheels.size(), 5u);
    panel.throws = true;
    shell->wheel(120, 150, 150);  // a failing handler counts as not taken
    EXPECT_EQ(panel.wheels.size(), 6u);
    game->panels.clear();
}

// The demonstration: the login port's two fields take SDL text, Tab moves
// the focus, the password draws bullets and Enter submits; a modal surface on
// the login host takes a click outside it after the outside callback; the
// wheel does nothing on the login screens; a toast and a slide-in follow the
// stepped clock.
TEST_F(InputTest, DemonstrationOfTheShellSurfacesAndInput) {
    SteppedClock clock;
    qv::ui::LoginUi& login = *PcShellProbe::loginUi(*shell);
    login.flowStage = 1;
    int submits = 0;
    login.submitAccount = [&] { ++submits; };
    shell->showField("account", {100, 100, 400, 130}, false, 14, -1, 0);
    shell->showField("password", {100, 140, 400, 170}, true, 14, -1, 0);
    FieldSurface* account = PcShellProbe::loginField(*shell, "account");
    FieldSurface* password = PcShellProbe::loginField(*shell, "password");
    shell->updateIme(account);
    pushText("tarn");
    press(SDL_SCANCODE_TAB);
    pushText("s3cr");
    pump();
    EXPECT_EQ(account->text, U"tarn");
    EXPECT_EQ(PcShellProbe::focusedTarget(*shell), password) << "Tab moved the focus";
    EXPECT_EQ(password->text, U"s3cr");
    qv::ui::Canvas canvas(password->width, password->height);
    password->draw(canvas);
    const std::string picture(canvas.commands.begin(), canvas.commands.end());
    EXPECT_NE(picture.find("\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2"), std::string::npos);
    EXPECT_EQ(picture.find("s3cr"), std::string::npos) << "the masked field never draws its text";
    press(SDL_SCANCODE_RETURN);
    pump();
    EXPECT_EQ(submits, 1);

    std::vector<std::string> journal;
    WheelPanel below(&journal, "below");
    WheelPanel modal(&journal, "modal");
    showAt(below, 500, 300, 300, 200);
    showAt(modal, 520, 320, 60, 60);
    modal.blocksKeysBelow = true;
    login.panels = {&below, &modal};
    SurfaceHost& host = *PcShellProbe::loginHost(*shell);
    host.outsidePress = [&](qv::ui::Surface* surface) { journal.push_back(surface == &modal ? "outside modal" : "outside"); };
    pushButton(SDL_MOUSEBUTTONDOWN, 700, 450);
    pushButton(SDL_MOUSEBUTTONUP, 700, 450);
    pump();
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ(journal[0], "outside modal");
    EXPECT_EQ(journal[1], "modal 0");
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(), [](const std::string& e) { return e.rfind("below", 0) == 0; }), 0);

    pushWheel(3.0f, 700, 450);
    pump();
    EXPECT_TRUE(below.wheels.empty());
    EXPECT_TRUE(modal.wheels.empty());
    login.panels.clear();

    PcShellProbe::viewport(*shell) = {1280, 720};
    PcShellProbe::setUiScale(*shell, 1.0f);
    clock.advanceTo(20000);
    shell->showToast("Koşu");
    ToastSurface* toast = PcShellProbe::toast(*shell);
    qv::ui::Paint paint(qv::ui::draw_list::kAntiAlias);
    paint.textSize = 14.0f;
    const int width = static_cast<int>(PcShellProbe::platform(*shell)->measureText("Koşu", paint) + 32.0f);
    EXPECT_EQ(toast->width, width) << "a 100-pixel text gives 132";
    EXPECT_EQ(toast->height, 40);
    EXPECT_EQ(toast->x, (1280 - width) / 2) << "574 for a 132-pixel toast";
    EXPECT_EQ(toast->y, 616);
    EXPECT_TRUE(toast->visible);
    clock.advanceTo(21999);
    EXPECT_TRUE(toast->visible);
    clock.advanceTo(22000);
    EXPECT_FALSE(toast->visible);

    WheelPanel sliding;
    showAt(sliding, 300, 50, 100, 100);
    clock.advanceTo(30000);
    shell->slideIn(sliding, 100.0f, 200);
    EXPECT_EQ(sliding.x, 400);
    clock.advanceTo(30100);
    EXPECT_EQ(sliding.x, 313);
    clock.advanceTo(30200);
    EXPECT_EQ(sliding.x, 300);
}

}  // namespace
}  // namespace pcshell
