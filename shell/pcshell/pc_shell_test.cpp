#include "shell/pcshell/pc_shell.h"
#include "shell/pcshell/shell_probe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bridge/world/native_world.h"
#include "core/diag/log.h"
#include "core/snapshot/snapshot.h"
#include "platform/pc/desktop/fake_programs.h"
#include "platform/pc/tasks/task_queue.h"
#include "platform/pc/window/main_window.h"
#include "render/records/live_player.h"
#include "render/worldlock/world_mutex.h"
#include "shell/work/demo_executor.h"
#include "shell/work/thread_executor.h"
#include "testing/gamedata/data_root.h"
#include "testing/gl/headless_gl.h"
#include "testing/support/log_capture.h"
#include "testing/support/temp_dir.h"
#include "ui/gameui/game_ui.h"
#include "ui/login/login_ui.h"
#include "ui/world/world_shell.h"
#include "world/session/session_transfer.h"

namespace pcshell {

namespace {

namespace fs = std::filesystem;

std::size_t threadCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/task")) ++count;
    return count;
}

ShellOptions parsed(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "/opt/lumoraqv/LumoraQV");
    ShellOptions options;
    readOptions(arguments, options);
    return options;
}

void runUiTasks() { uiThreadRegistry().runDue(256); }

struct ShellTest : ::testing::Test {
    void SetUp() override {
        uiThreadRegistry().makeCallerOwner();
        ::unsetenv("MOBILEQV_PC_PATCH");
    }
    void TearDown() override {
        ::unsetenv("MOBILEQV_PC_PATCH");
        uiThreadRegistry().clear();
        std::lock_guard<std::mutex> hold(qv::ui::activeSessionSlot().mutex);
        qv::ui::activeSessionSlot().transfer.reset();
    }
};

TEST_F(ShellTest, AFreshShellTakesItsOptionsAndAsksForAFrame) {
    ShellOptions options = parsed({"--size", "1920x1080", "--strategy", "raster", "--", "x"});
    PcShell shell(std::move(options));
    // The argument is left as a fresh record.
    EXPECT_EQ(options.strategy, "textures");
    EXPECT_EQ(options.width, 1280);
    EXPECT_TRUE(options.passThroughArgs.empty());
    EXPECT_TRUE(PcShellProbe::redrawRequested(shell));
    EXPECT_EQ(PcShellProbe::swapInterval(shell), 1);
    EXPECT_EQ(PcShellProbe::nextDialogId(shell), 1);
    EXPECT_EQ(shell.versionText(), "PC475");
    EXPECT_EQ(&shell.sceneBridge(), static_cast<qv::ui::SceneBridgePort*>(&shell));
    EXPECT_EQ(PcShell::windowTitle("").substr(0, 20), u"LumoraQV[Loading] PI");
}

TEST_F(ShellTest, PatchingFollowsTheVariableElseThePackagedInstall) {
    struct Case {
        const char* value;  // null: unset
        bool packaged;
        bool enabled;
    };
    const Case cases[] = {{"0", true, false},     {"00", false, true}, {"false", false, true},
                          {"", false, true},      {nullptr, true, true}, {nullptr, false, false}};
    for (const Case& c : cases) {
        if (c.value != nullptr) {
            ::setenv("MOBILEQV_PC_PATCH", c.value, 1);
        } else {
            ::unsetenv("MOBILEQV_PC_PATCH");
        }
        ShellOptions options;
        options.packaged = c.packaged;
        PcShell shell(std::move(options));
        EXPECT_EQ(PcShellProbe::patchEnabled(shell), c.enabled) << (c.value ? c.value : "unset") << " " << c.packaged;
        EXPECT_EQ(shell.patchingDisabled(), !c.enabled);
    }
}

TEST_F(ShellTest, TheEnvironmentScalesItsTapLimitAndSilencesItselfWithItsFlag) {
    PcShell shell(ShellOptions{});
    for (const auto& [scale, slop] : {std::pair{1.25f, 10}, {1.5f, 12}, {1.0625f, 9}, {1.0f, 8}}) {
        PcShellProbe::setUiScale(shell, scale);
        const qv::ui::UiEnv env = shell.makeEnv(std::make_shared<std::atomic<bool>>(true), std::make_shared<BackgroundWork>());
        EXPECT_EQ(env.touchSlop, slop) << scale;
        EXPECT_EQ(env.scale, scale);
        EXPECT_EQ(env.doubleTapMs, 300);
        EXPECT_TRUE(env.isPc());
    }

    qv::testing::LogCapture log;
    auto alive = std::make_shared<std::atomic<bool>>(true);
    auto work = std::make_shared<BackgroundWork>();
    const qv::ui::UiEnv env = shell.makeEnv(alive, work);
    std::vector<std::string> ran;
    env.threads.post([&] { ran.push_back("post"); });
    const std::int32_t cancelled = env.threads.postDelayed([&] { ran.push_back("cancelled"); }, 0);
    env.threads.postDelayed([&] { ran.push_back("delayed"); }, 0);
    env.threads.cancel(cancelled);
    env.toast("Kaydedildi");
    runUiTasks();
    EXPECT_EQ(ran, (std::vector<std::string>{"post", "delayed"}));
    EXPECT_EQ(log.count("toast: Kaydedildi"), 1);

    // Once the flag is down, posts and toasts are accepted and do nothing.
    env.threads.post([&] { ran.push_back("late"); });
    env.toast("Geç");
    alive->store(false);
    runUiTasks();
    EXPECT_EQ(ran.size(), 2u);
    EXPECT_EQ(log.count("toast: Geç"), 0);

    std::atomic<bool> jobRan{false};
    env.threads.background([&] { jobRan = true; });
    work->await(60000);
    EXPECT_TRUE(jobRan.load());
    EXPECT_EQ(work->pending(), 0);
}

TEST_F(ShellTest, OnlyHttpsLinksReachTheBrowser) {
    pc::testing::FakePrograms programs;
    const std::string log = programs.file("opened.log");
    programs.add("xdg-open", "echo \"$1\" >> '" + log + "'\ntouch '" + log + ".done'");
    PcShell shell(ShellOptions{});

    for (const char* refused : {"http://example.com/account", "HTTPS://example.com", "ftp://example.com", "file:///etc/passwd",
                                "example.com", ""}) {
        EXPECT_FALSE(shell.openUrl(refused)) << refused;
    }
    EXPECT_TRUE(shell.openUrl("https://example.com/account"));
    while (!fs::exists(log + ".done")) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(programs.dir().read("opened.log"), "https://example.com/account\n");
}

TEST_F(ShellTest, TheLoginHostReachesTheShell) {
    PcShell shell(ShellOptions{});
    qv::ui::LoginUi login(shell);
    const qv::ui::LoginHost host = login.host();

    EXPECT_FALSE(host.openUrl("http://example.com"));  // the shell's https rule holds through the bundle
    {
        qv::testing::LogCapture log;
        host.log("login trace line");
        EXPECT_EQ(log.count("login trace line"), 1);
    }
    const std::vector<std::pair<std::int32_t, std::string>> nations = {
        {1, "screen-ka"}, {2, "screen-el"}, {0, "screen-el"}, {7, "screen-el"}};
    for (const auto& [nation, id] : nations) EXPECT_EQ(host.nationScreenId("screen", nation), id) << nation;

    EXPECT_FALSE(host.sceneShown());
    const std::int32_t generation = login.sceneBridge.generation;
    host.resetScene();  // late answers of the old scene are ignored from now on
    EXPECT_EQ(login.sceneBridge.generation, generation + 1);

    host.exitFromLauncher();
    EXPECT_TRUE(shell.quitFromSelection());  // the main loop was already told to end
}

TEST_F(ShellTest, AShellThatNeverStartedIsDestroyedCleanly) {
    const std::size_t before = threadCount();
    {
        PcShell shell(parsed({"--windowed"}));
        shell.shutdown();  // the destructor runs it again: nothing is made twice or joined twice
    }
    EXPECT_EQ(threadCount(), before);
}

TEST_F(ShellTest, TheShutdownDetachesTheViewsOfBothSceneSlotsAtOnce) {
    qv::testing::LogCapture log;
    std::vector<std::string> destroyed;
    qv::ui::IntroViewHost introHost;
    introHost.destroy = [&](std::int64_t scene, bool withGl) {
        destroyed.push_back("intro " + std::to_string(scene) + (withGl ? " gl" : ""));
    };
    qv::ui::IntroView intro(introHost);
    intro.handle = 41;
    qv::ui::ThroneHost throneHost;
    throneHost.destroy = nullptr;  // no destroy operation
    qv::ui::ThroneView throne(throneHost, "Tarn", nullptr);
    throne.handle = 42;
    const unsigned emptyBefore = qv::core::emptyCallbackCount();
    {
        PcShell shell(ShellOptions{});
        PcShellProbe::giveLoginUi(shell);
        shell.attachIntroView(&intro);
        shell.attachIntroView(&intro);  // the same view again: nothing is retired
        shell.attachThroneView(&throne);
    }
    EXPECT_EQ(destroyed, (std::vector<std::string>{"intro 41 gl"}));
    EXPECT_EQ(intro.handle.load(), 0);
    EXPECT_EQ(throne.handle.load(), 0);
    EXPECT_EQ(qv::core::emptyCallbackCount() - emptyBefore, 1u) << "the missing destroy is reported";
}

TEST_F(ShellTest, TheSmallPortOperationsAnswerAsTheirSlotsSay) {
    PcShell shell(parsed({}));
    PcShellProbe::giveLoginUi(shell);
    PcShellProbe::setRunning(shell, true);
    qv::ui::LoginUiPlatform& login = shell;
    qv::ui::GameUiPlatform& game = shell;
    for (const char* link : {"ftp://tarnwick.example", "tarnwick.example", "", "HTTP://tarnwick.example",
                             "javascript:alert(1)", " https://tarnwick.example"}) {
        EXPECT_FALSE(login.openUrl(link)) << link;
        EXPECT_FALSE(game.openUrl(link)) << link;
    }
    EXPECT_EQ(&login.sceneBridge(), static_cast<qv::ui::SceneBridgePort*>(&shell));
    EXPECT_EQ(game.versionText(), "PC475");
    const std::int32_t language = login.languageCode();
    EXPECT_TRUE(language == 0 || language == 1 || language == 2);
    EXPECT_FALSE(login.usesNativeUi());
    EXPECT_EQ(game.reservedHandle(), nullptr);
    EXPECT_FALSE(game.reservedFlagA());
    EXPECT_FALSE(game.reservedFlagB());
    EXPECT_FALSE(game.reservedFlagC());
    EXPECT_TRUE(game.reservedTrue());
    // The guide has no web view here: nothing opens, its state stays zero.
    int owner = 0;
    EXPECT_FALSE(game.guideOpen(&owner, {0, 0, 400, 300}));
    const qv::ui::GuideState state = game.guideState(&owner);
    EXPECT_EQ(state.state, 0);
    EXPECT_EQ(state.canGoBack, 0);
    EXPECT_EQ(state.canGoForward, 0);
    EXPECT_EQ(state.lastError, 0);
    // Scene pictures need an engine.
    EXPECT_EQ(game.requestSceneImage(64, 64, 0, 0).handle, 0);
    EXPECT_FALSE(game.previewSlot0Current());

    // The four ways out: each stops the loop and tells whether a stop was already asked.
    EXPECT_FALSE(login.quitForUpdate());
    EXPECT_FALSE(PcShellProbe::running(shell));
    PcShellProbe::setRunning(shell, true);
    EXPECT_TRUE(login.quitFromSelection());
    EXPECT_TRUE(login.quitFromLauncher());
    EXPECT_TRUE(login.quitApplication());
    EXPECT_FALSE(PcShellProbe::running(shell));
}

// An offscreen main window (the engine's window handle) with a headless GLES
// context current: the native world can start its surface here.
struct WorldTest : ShellTest {
    void SetUp() override {
        ShellTest::SetUp();
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string error;
        ASSERT_TRUE(pc::createMainWindow(u"LumoraQV[Loading] PID:0", 320, 200, {}, error)) << error;
        gl = std::make_unique<qv::testing::HeadlessGl>(64, 64);
        std::lock_guard<std::mutex> hold(qv::native::worldMutex());
        qv::render::globalLivePlayer() = qv::render::LivePlayer{};
    }
    void TearDown() override {
        gl.reset();
        closeTestWindow();
        ShellTest::TearDown();
    }

    // A demo session transfer in the active session slot, as the demo world makes it.
    static void publishDemoSession() {
        auto transfer = std::make_shared<qv::core::SessionTransfer>();
        auto snapshot = std::make_shared<qv::core::Snapshot>();
        snapshot->name = "PcDemo";
        transfer->snapshot = snapshot;
        std::lock_guard<std::mutex> hold(qv::ui::activeSessionSlot().mutex);
        qv::ui::activeSessionSlot().transfer = transfer;
    }

    std::unique_ptr<qv::testing::HeadlessGl> gl;
    qv::testing::TempDir root;
};

TEST_F(WorldTest, TheDemoWorldStartsItsEngineAndTheShutdownEndsEverythingInOrder) {
    const std::size_t threadsBefore = threadCount();
    qv::testing::LogCapture log;
    publishDemoSession();
    auto shell = std::make_unique<PcShell>(parsed({"--demo-world", "--windowed"}));
    PcShellProbe::giveLoginUi(*shell);
    PcShellProbe::setDataRoot(*shell, root.path().string());
    PcShellProbe::setAssetManager(*shell, qv::testing::completeDemoRoot(QV_DEMO_ROOT, root.path() / "extra"));

    PcShellProbe::enterWorld(*shell, true);
    ASSERT_EQ(PcShellProbe::worldState(*shell), 1);
    qv::ui::GameUi* game = PcShellProbe::gameUi(*shell);
    ASSERT_NE(game, nullptr);
    qv::ui::WorldShell& worldShell = *game->worldShell;
    EXPECT_NE(dynamic_cast<world::DemoExecutor*>(worldShell.executor().get()), nullptr);
    ASSERT_NE(worldShell.transfer, nullptr) << "the world shell took the session over";
    EXPECT_EQ(worldShell.transfer->snapshot->name, "PcDemo");
    EXPECT_TRUE(PcShellProbe::loginUi(*shell)->stopped);
    EXPECT_EQ(log.count("dünya açılıyor (sahte oturum)"), 1);
    EXPECT_EQ(log.count("dünya kurulumu "), 1);

    // Background work of the game UI runs while the world lives.
    std::atomic<bool> jobDone{false};
    PcShellProbe::gameEnv(*shell).threads.background([&] { jobDone = true; });

    qv::native::NativeApp* app = PcShellProbe::nativeWorld(*shell);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->dataPath, root.path().string() + "/files");
    while (!app->loaderDone.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    int drawn = 0;
    for (int turn = 0; turn < 100000 && drawn == 0 && qv::native::hasWorldFailed(app) == 0; ++turn) {
        drawn = qv::native::worldFrame(app);
        if (drawn == 0) std::this_thread::yield();
    }
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(log.count("WORLD_INIT loaderMs="), 1);

    PcShellProbe::setRunning(*shell, true);
    shell.reset();
    const std::vector<std::string> lines = log.lines();
    auto at = [&lines](const std::string& part) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].find(part) != std::string::npos) return static_cast<long>(i);
        }
        return -1L;
    };
    EXPECT_LT(at("dünya açılıyor"), at("WORLD_INIT"));
    EXPECT_LT(at("WORLD_INIT"), at("dünyadan çıkılıyor"));
    EXPECT_LT(at("dünyadan çıkılıyor"), at("FOCUS_LOST"));
    EXPECT_LT(at("FOCUS_LOST"), at("SURFACE_STOP"));
    EXPECT_LT(at("SURFACE_STOP"), at("ACTIVITY_DESTROYED"));
    EXPECT_TRUE(jobDone.load());
    // No executor worker, load thread or background job is left.
    for (int i = 0; i < 1000 && threadCount() != threadsBefore; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(threadCount(), threadsBefore);
}

TEST_F(WorldTest, EnteringTwiceBuildsNothingAndLeavingSilencesTheOldGameUi) {
    qv::testing::LogCapture log;
    PcShell shell(parsed({}));
    PcShellProbe::giveLoginUi(shell);
    PcShellProbe::setDataRoot(shell, root.path().string());
    PcShellProbe::setRunning(shell, true);
    PcShellProbe::leaveWorld(shell, "nothing to leave");
    EXPECT_EQ(log.count("dünyadan çıkılıyor"), 0);

    PcShellProbe::enterWorld(shell, false);
    qv::ui::GameUi* first = PcShellProbe::gameUi(shell);
    qv::native::NativeApp* app = PcShellProbe::nativeWorld(shell);
    EXPECT_NE(dynamic_cast<world::ThreadExecutor*>(first->worldShell->executor().get()), nullptr);
    PcShellProbe::enterWorld(shell, false);
    EXPECT_EQ(PcShellProbe::gameUi(shell), first);
    EXPECT_EQ(PcShellProbe::nativeWorld(shell), app);
    EXPECT_EQ(log.count("dünya açılıyor"), 1);

    const qv::ui::UiEnv oldEnv = PcShellProbe::gameEnv(shell);
    const qv::core::AliveFlag oldFlag = PcShellProbe::gameAlive(shell);
    std::vector<std::string> ran;
    oldEnv.threads.post([&] { ran.push_back("old post"); });
    shell.afterFrame([&] { ran.push_back("after frame"); });
    oldEnv.toast("eski");
    PcShellProbe::leaveWorld(shell, "Sunucu kapandı");
    EXPECT_EQ(log.count("dünyadan çıkılıyor: Sunucu kapandı"), 1);
    EXPECT_FALSE(oldFlag->load());
    EXPECT_EQ(PcShellProbe::worldState(shell), 0);
    EXPECT_EQ(PcShellProbe::gameUi(shell), nullptr);
    EXPECT_EQ(PcShellProbe::nativeWorld(shell), nullptr);
    EXPECT_FALSE(PcShellProbe::loginUi(shell)->stopped) << "the login screens are back";
    EXPECT_EQ(PcShellProbe::loginUi(shell)->sessionClosedText, "Sunucu kapandı");
    runUiTasks();
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(log.count("toast: eski"), 0);
}

TEST_F(WorldTest, TheWorldShellBundleServesTheShellsClocksFilesAndWaysOut) {
    qv::testing::LogCapture log;
    PcShell shell(parsed({}));
    PcShellProbe::giveLoginUi(shell);
    PcShellProbe::setDataRoot(shell, root.path().string());
    PcShellProbe::setRunning(shell, true);
    fs::create_directories(root.path() / "files");
    PcShellProbe::enterWorld(shell, true);

    const qv::ui::WorldShellPlatform bundle = shell.shell();
    EXPECT_EQ(bundle.appVersion(), 475);
    EXPECT_FALSE(bundle.leaving());
    bundle.writeHealthReport("frames=9\n");
    std::ifstream health(root.path() / "files/last-session-health.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(health), {}), "frames=9\n");
    bundle.log("WORLD_UI_BUILD ms=3");
    bundle.logWarning("eksik tablo");
    EXPECT_EQ(log.count("RiveDARozeviz: WORLD_UI_BUILD ms=3"), 1);
    EXPECT_EQ(log.count("RiveDARozeviz (uyarı): eksik tablo"), 1);
    EXPECT_EQ(bundle.trace, nullptr) << "without MOBILEQV_TRACE";

    // A closed session leaves the world with its reason; a report for a world
    // already left is dropped; a lost connection ends the client.
    bundle.sessionClosed("Disconnected");
    runUiTasks();
    EXPECT_EQ(PcShellProbe::worldState(shell), 0);
    EXPECT_EQ(PcShellProbe::loginUi(shell)->sessionClosedText, "Disconnected");
    EXPECT_TRUE(bundle.leaving());
    EXPECT_TRUE(PcShellProbe::running(shell));
    bundle.sessionClosed("Disconnected \xC2\xB7 zaman aşımı");
    runUiTasks();
    EXPECT_TRUE(PcShellProbe::running(shell)) << "the old world's report";

    for (const std::string reason : {"Disconnected \xC2\xB7 ", "Disconnected \xC2\xB7 zaman aşımı"}) {
        PcShellProbe::setRunning(shell, true);
        PcShellProbe::enterWorld(shell, true);
        shell.shell().sessionClosed(reason);
        runUiTasks();
        EXPECT_FALSE(PcShellProbe::running(shell)) << reason;
        EXPECT_EQ(PcShellProbe::worldState(shell), 1) << "the shutdown leaves, not the report";
        EXPECT_EQ(log.count("bağlantı kapandı, istemci güvenli kapanıyor: " + reason), 1);
        PcShellProbe::leaveWorld(shell, nullptr);
        EXPECT_EQ(PcShellProbe::loginUi(shell)->stopped, true) << "not brought back while not running";
        PcShellProbe::loginUi(shell)->onStart();
    }
}

TEST_F(WorldTest, SceneAndPreviewPicturesAnswerWithTheirHandlesAndResetTheirHolders) {
    PcShell shell(parsed({}));
    PcShellProbe::giveLoginUi(shell);
    PcShellProbe::setDataRoot(shell, root.path().string());
    PcShellProbe::setRunning(shell, true);
    PcShellProbe::enterWorld(shell, true);
    qv::ui::GameUiPlatform& game = shell;
    struct Case {
        int width, height, handle;
    };
    for (const Case c : {Case{31, 100, 0}, Case{32, 32, -2000001}, Case{1536, 2048, -2000001}, Case{0, 0, 0}}) {
        const qv::ui::Bitmap image = game.requestSceneImage(c.width, c.height, 1, 2);
        EXPECT_EQ(image.handle, c.handle) << c.width << " x " << c.height;
        EXPECT_EQ(image.width, c.handle != 0 ? c.width : 0);
    }

    // Preview B: the same key and values keep the image, a new height resets it first.
    int owner = 0;
    auto& holder = PcShellProbe::previewB(shell);
    const qv::ui::Bitmap first = game.requestPreviewImageB(&owner, 3, 4, 64, 64);
    EXPECT_EQ(first.handle, -2000200);
    holder.image = std::make_shared<int>(1);
    const std::int64_t changes = holder.changes;
    EXPECT_EQ(game.requestPreviewImageB(&owner, 3, 4, 64, 64).handle, -2000200);
    EXPECT_NE(holder.image, nullptr);
    EXPECT_EQ(game.requestPreviewImageB(&owner, 3, 4, 64, 80).height, 80);
    EXPECT_EQ(holder.image, nullptr);
    EXPECT_EQ(holder.changes, changes + 1);
    EXPECT_EQ(game.requestPreviewImageB(&owner, 0, 4, 64, 80).handle, 0) << "refused by the renderer";
    EXPECT_EQ(holder.parameters[3], 80) << "a refusal changes nothing";
    int stranger = 0;
    EXPECT_EQ(game.requestPreviewImageB(&stranger, 0, 0, 0, 0).handle, 0);
    EXPECT_EQ(holder.owner, &owner) << "another key cannot release it";
    EXPECT_EQ(game.requestPreviewImageA(&owner, 3, 4, 64, 64).handle, -2000400);
    game.requestPreviewImageB(&owner, 0, 0, 0, 0);
    EXPECT_EQ(holder.owner, nullptr);

    // Preview slots by index; slot 0 answers only with a finished render.
    const std::vector<std::int32_t> pose = {1, 100, 0, 0, 0};
    EXPECT_EQ(game.requestPreviewSlotImage(4, &owner, 64, 64, pose).handle, 0);
    EXPECT_EQ(game.requestPreviewSlotImage(2, &owner, 64, 64, pose).handle, -2000102);
    EXPECT_EQ(game.requestPreviewSlotImage(2, &owner, 64, 64, {5, 100, 0, 0, 0}).handle, 0) << "race 5";
    EXPECT_EQ(game.requestPreviewSlot0Image(&owner, 64, 64, {1, 100, 0, 0, 0, 0xFFFFFF, 0, 0}).handle, 0);
    EXPECT_FALSE(game.previewSlot0Current());

    // The look: 54 appearance values, and the key that holds it releases it.
    const std::vector<std::int32_t> appearance(54, 7);
    EXPECT_EQ(game.requestLookImage(&owner, std::vector<std::int32_t>(53, 7), {0, 1, 0, 0}, 64, 64).handle, 0);
    EXPECT_EQ(game.requestLookImage(&owner, appearance, {0, 1, 0, 0}, 64, 64).handle, -2000300);
    EXPECT_EQ(game.requestLookImage(&stranger, appearance, {0, 1, 0, 0}, 0, 0).handle, 0);
    EXPECT_EQ(PcShellProbe::look(shell).owner, &owner);

    // A short overlay picture is refused, not read past its end.
    game.setSceneImageOverlay(8, 8, std::vector<std::int32_t>(63, 1));
    {
        qv::native::NativeApp* app = PcShellProbe::nativeWorld(shell);
        std::lock_guard<std::mutex> hold(app->sceneImage.mutex);
        EXPECT_EQ(app->sceneImage.overlay, nullptr);
    }

    PcShellProbe::leaveWorld(shell, nullptr);
    EXPECT_EQ(PcShellProbe::look(shell).owner, nullptr) << "leaving forgets every key";
    EXPECT_EQ(game.requestPreviewImageB(&owner, 3, 4, 64, 64).handle, 0) << "no engine outside the world";
}

}  // namespace
}  // namespace pcshell
