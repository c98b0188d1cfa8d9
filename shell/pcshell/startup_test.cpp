// The shell's start-up and main loop on the real window layer (SDL's
// offscreen driver with GLES on Mesa): the data roots, the first frames, the
// idle loop, the posted start-up tasks, the packaged pack, the saved loot
// settings, the display preferences and the preview registration.
#include <GLES3/gl3.h>
#include <SDL.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core/json/writer.h"
#include "platform/pc/folders/data_folders.h"
#include "platform/pc/window/message_pump.h"
#include "platform/pc/tasks/task_queue.h"
#include "platform/pc/window/display_mode.h"
#include "platform/pc/window/main_window.h"
#include "prefs/pc_store/pc_preferences.h"
#include "prefs/records/loot_settings.h"
#include "prefs/records/records.h"
#include "shell/pcshell/pc_shell.h"
#include "shell/pcshell/shell_probe.h"
#include "testing/support/log_capture.h"
#include "testing/support/temp_dir.h"

namespace pcshell {
namespace {

namespace fs = std::filesystem;

const fs::path kDemoRoot = QV_DEMO_ROOT;

std::string readWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One pixel of the current framebuffer, counted from the top-left corner.
std::array<std::uint8_t, 4> pixelAt(std::int32_t x, std::int32_t y, std::int32_t height) {
    std::array<std::uint8_t, 4> rgba{};
    glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

// A data root and per-user folders of their own for every test; the window
// layer on SDL's offscreen driver.
struct StartTest : ::testing::Test {
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("MOBILEQV_PC_PATCH", "0", 1);
        pc::dataRootOverride() = folders.path().string();
        // Quit messages left by earlier tests' windows (one each): a drain
        // stops at each, so drain until one finds none.
        for (int i = 0; i < 64 && !pc::pumpMessages(); ++i) {
        }
    }
    void TearDown() override {
        closeWindow();
        uiThreadRegistry().clear();
        pc::dataRootOverride().clear();
        ::unsetenv("MOBILEQV_PC_PATCH");
        qv::ui::LootSettings{}.publish();
    }

    // Destroying the window posts the quit message, as on Windows; the next
    // test's loop must not find it.
    static void closeWindow() {
        pc::destroyMainWindow();
        for (int i = 0; i < 64 && !pc::pumpMessages(); ++i) {
        }
    }

    ShellOptions development(std::vector<std::string> extra = {}) const {
        std::vector<std::string> arguments = {"LumoraQV", "--root", kDemoRoot.string(), "--windowed", "--size", "640x360"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        ShellOptions options;
        readOptions(arguments, options);
        return options;
    }

    // Runs the main loop until `ms` after now.
    static void runFor(PcShell& shell, std::int32_t ms) {
        uiThreadRegistry().post([&shell] { PcShellProbe::endLoop(shell); }, ms);
        EXPECT_EQ(shell.run(), 0);
    }

    qv::testing::TempDir folders;
};

TEST_F(StartTest, ADevelopmentStartShowsBlackFramesWritesItsSectionAndIdlesWithoutSpinning) {
    qv::testing::LogCapture log;
    PcShell shell(development({"--size", "1280x720"}));
    std::string error;
    ASSERT_TRUE(shell.start(error)) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(log.count("Asset paketi"), 0) << "a development build reads the data folder";
    EXPECT_EQ(log.count("GL: "), 1);
    EXPECT_EQ(SDL_GetWindowTitle(pc::mainWindow()), "LumoraQV[Loading] PID:" + std::to_string(::getpid()));

    // The first frames are black, before the loop drew anything.
    std::int32_t width = 0;
    std::int32_t height = 0;
    pc::clientSize(width, height);
    ASSERT_EQ(width, 1280);
    EXPECT_EQ(pixelAt(width / 2, height / 2, height), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
    EXPECT_EQ(PcShellProbe::framesPresented(shell), 0) << "only start's own clears so far";

    // The start section reaches graphics-debug.txt from the background.
    const fs::path report = fs::path(pc::localDataDir()) / "graphics-debug.txt";
    EXPECT_EQ(log.count("Grafik tanı dosyası: " + report.string()), 1);
    std::string text;
    for (int i = 0; i < 500 && text.find("=== GAME START ") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        text = readWhole(report);
    }
    EXPECT_NE(text.find("=== GAME START "), std::string::npos) << text;
    EXPECT_NE(text.find("pid=" + std::to_string(::getpid())), std::string::npos);

    // An idle login screen waits for messages: a few turns in 600 ms, not thousands.
    runFor(shell, 600);
    EXPECT_GE(PcShellProbe::framesPresented(shell), 2) << "the two forced frames";
    EXPECT_GT(PcShellProbe::loopTurns(shell), 0);
    EXPECT_LT(PcShellProbe::loopTurns(shell), 30);

    // The launcher check screen is what the loop drew: the corner of the
    // frame widget of "lumora-launcher" (design point (20, 20) of the
    // 800 x 450 design, placed in pixels at the window's centre) has its
    // picture's colour.
    const std::array<std::uint8_t, 4> corner = pixelAt(width / 2 - 400 + 20, height / 2 - 225 + 20, height);
    const std::array<int, 3> authored = {0xE0, 0xB0, 0x40};
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_NEAR(corner[channel], authored[channel], 8) << "channel " << channel;
    }
}

TEST_F(StartTest, TheDemoAndTheScriptRunOnLoopTurnsAfterStart) {
    qv::testing::LogCapture log;
    PcShell shell(development({"--demo-world", "--auto", "wait 1;;shot a"}));
    std::string error;
    ASSERT_TRUE(shell.start(error)) << error;
    EXPECT_EQ(log.count("demo: sıralama anıtları"), 0) << "posted, not run during start";
    EXPECT_EQ(log.count("otomasyon:"), 0);

    int demoLinesAt250 = -1;
    uiThreadRegistry().post([&] { demoLinesAt250 = log.count("demo: sıralama anıtları"); }, 250);
    runFor(shell, 700);
    EXPECT_EQ(demoLinesAt250, 0) << "the demo waits 300 ms";
    EXPECT_EQ(log.count("demo: sıralama anıtları dünya bekliyor (x=300 z=150 bölge=21)"), 1);
    EXPECT_EQ(log.count("otomasyon: betik çalıştırıcısı yok (3 komut)"), 1);
    // Waiting for a task that is due soon is still a wait, not a spin.
    EXPECT_LT(PcShellProbe::loopTurns(shell), 40);
}

TEST_F(StartTest, APackagedStartOpensThePackWithTheBuiltInKeyAndStopsBeforeAnyWindowWhenItIsDamaged) {
    {
        qv::testing::LogCapture log;
        ShellOptions options = development();
        options.packaged = true;
        PcShell shell(std::move(options));
        std::string error;
        ASSERT_TRUE(shell.start(error)) << error;
        // "Asset paketi: " + the pack's file count + " dosya".
        const std::vector<std::string> lines = log.lines();
        const auto line = std::find_if(lines.begin(), lines.end(),
                                       [](const std::string& l) { return l.find("Asset paketi: ") != std::string::npos; });
        ASSERT_NE(line, lines.end());
        const std::string count = line->substr(line->find("Asset paketi: ") + 14);
        EXPECT_GT(std::stoi(count), 50) << *line;
        EXPECT_EQ(count.substr(count.size() - 6), " dosya") << *line;
    }
    closeWindow();

    qv::testing::TempDir root;
    fs::create_directories(root.path() / "data");
    std::ofstream(root.path() / "data" / "lumora-world.pak", std::ios::binary) << std::string(4096, '\x5A');
    ShellOptions options = development();
    options.root = root.path().string();
    options.packaged = true;
    PcShell shell(std::move(options));
    std::string error;
    EXPECT_FALSE(shell.start(error));
    EXPECT_EQ(error.rfind("Oyun verisi açılamadı (yeniden kurulum gerekebilir): ", 0), 0u) << error;
    EXPECT_GT(error.size(), std::string("Oyun verisi açılamadı (yeniden kurulum gerekebilir): ").size());
    EXPECT_EQ(pc::mainWindow(), nullptr);
}

TEST_F(StartTest, ABadSavedLootRecordLeavesTheDefaultFilterAndTheRecordAsTheyAre) {
    const std::string prefs = pc::roamingDataDir() + "/prefs";
    {
        PcPreferences preferences(prefs);
        preferences.set(qv::ui::kZuzeRavodiSection, qv::ui::kLootSettingsV1Key,
                        qv::ui::PreferenceValue(std::string("1,1024,0")));
    }
    qv::ui::LootSettings changed;
    changed.price = 77;
    changed.publish();

    qv::testing::LogCapture log;
    {
        PcShell shell(development());
        std::string error;
        ASSERT_TRUE(shell.start(error)) << error;
        EXPECT_EQ(log.count("Kayıtlı ganimet ayarı geçersiz. LumoraQV tercih kaydını onarın."), 1);
        EXPECT_EQ(qv::ui::currentLootSettings(), qv::ui::LootSettings{});
    }
    PcPreferences preferences(prefs);
    const auto* stored = std::get_if<std::string>(preferences.get(qv::ui::kZuzeRavodiSection, qv::ui::kLootSettingsV1Key));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(*stored, "1,1024,0");
}

TEST_F(StartTest, TheSavedDisplayModeFollowsModeThenFullscreenThenTheKindOfRun) {
    struct Case {
        const char* name;
        std::int32_t mode;        // -1: absent
        std::int32_t fullscreen;  // -1: absent
        bool script;
        const char* testFullscreen;  // null: unset
        std::int32_t expected;
    };
    const Case cases[] = {
        {"mode 2", 2, 0, false, nullptr, 2},
        {"mode 1", 1, 1, false, nullptr, 1},
        {"mode 7 falls back to fullscreen 0", 7, 0, false, nullptr, 1},
        {"mode 7 falls back to fullscreen 1", 7, 1, false, nullptr, 0},
        {"fresh store: borderless", -1, -1, false, nullptr, 0},
        {"fresh store with a script: window", -1, -1, true, nullptr, 1},
        {"script asking for full screen", -1, -1, true, "1", 0},
        {"script with another value", -1, -1, true, "0", 1},
    };
    for (const Case& c : cases) {
        qv::testing::TempDir store;
        ShellOptions options;
        if (c.script) options.autoScript = "wait 1";
        PcShell shell(std::move(options));
        PcShellProbe::givePreferences(shell, store.path().string());
        PcPreferences& preferences = PcShellProbe::preferences(shell);
        if (c.mode >= 0) preferences.set("pc-display", "mode", c.mode);
        if (c.fullscreen >= 0) preferences.set("pc-display", "fullscreen", c.fullscreen);
        if (c.testFullscreen != nullptr) {
            ::setenv("MOBILEQV_TEST_FULLSCREEN", c.testFullscreen, 1);
        } else {
            ::unsetenv("MOBILEQV_TEST_FULLSCREEN");
        }
        EXPECT_EQ(shell.savedDisplayMode(), c.expected) << c.name;
    }
    ::unsetenv("MOBILEQV_TEST_FULLSCREEN");
}

TEST_F(StartTest, AChosenDisplayModeIsStoredAndAltEnterTwiceReturnsToTheStartingMode) {
    qv::testing::TempDir store;
    std::string error;
    ASSERT_TRUE(pc::createMainWindow(u"LumoraQV", 640, 360, {}, error)) << error;
    PcShell shell(ShellOptions{});
    PcShellProbe::givePreferences(shell, store.path().string());
    PcPreferences& preferences = PcShellProbe::preferences(shell);
    const auto stored = [&](const char* key) {
        const std::int32_t* value = std::get_if<std::int32_t>(preferences.get("pc-display", key));
        return value != nullptr ? *value : -1;
    };

    EXPECT_TRUE(shell.setDisplayMode(1, 1600, 900));
    EXPECT_EQ(stored("mode"), 1);
    EXPECT_EQ(stored("fullscreen"), 0);
    EXPECT_EQ(stored("width"), 1600);
    EXPECT_EQ(stored("height"), 900);
    EXPECT_TRUE(shell.setDisplayMode(2, 0, 0));
    EXPECT_EQ(stored("fullscreen"), 1);

    const int before = pc::displayMode();
    shell.toggleFullscreen();
    EXPECT_NE(pc::displayMode(), before);
    EXPECT_EQ(stored("mode"), pc::displayMode());
    shell.toggleFullscreen();
    EXPECT_EQ(pc::displayMode(), before);
    EXPECT_EQ(stored("mode"), before);
    EXPECT_EQ(stored("fullscreen"), before == 1 ? 0 : 1);

    // The launcher stores no mode and toggles nothing.
    ShellOptions launcher;
    launcher.launcher = true;
    PcShell launcherShell(std::move(launcher));
    PcShellProbe::givePreferences(launcherShell, store.path().string() + "/launcher");
    EXPECT_FALSE(launcherShell.setDisplayMode(1, 800, 600));
    launcherShell.toggleFullscreen();
    EXPECT_EQ(pc::displayMode(), before);
    EXPECT_EQ(PcShellProbe::preferences(launcherShell).get("pc-display", "mode"), nullptr);
}

TEST_F(StartTest, ThePreviewRegistrationNamesTheProcessAndEscapesItsPaths) {
    // The strings go through the JSON quoting of the core, which also escapes "/".
    EXPECT_EQ(PcShell::previewRegistrationRecord(4242, "/opt/lumora qv/LumoraQV", "/srv/root/ui-studio-preview"),
              R"({"pid":4242,"ready":true,"exe":"\/opt\/lumora qv\/LumoraQV","home":"\/srv\/root\/ui-studio-preview"})");
    EXPECT_EQ(PcShell::previewRegistrationRecord(7, R"(C:\Oyun\"Lumora".exe)", ""),
              R"({"pid":7,"ready":true,"exe":"C:\\Oyun\\\"Lumora\".exe","home":""})");

    // A started client registers under its process id; the shutdown removes the file.
    qv::testing::TempDir root;
    ShellOptions options;
    options.root = root.path().string();
    std::string file;
    {
        PcShell shell(std::move(options));
        PcShellProbe::giveLoginUi(shell);
        shell.startUiPreview();
        file = PcShellProbe::previewRegistration(shell);
        EXPECT_EQ(file, pc::localDataDir() + "/ui-studio-clients/" + std::to_string(::getpid()) + ".json");
        const std::string record = readWhole(file);
        EXPECT_NE(record.find(R"("ready":true)"), std::string::npos);
        EXPECT_NE(record.find(R"("home":)" + qv::core::json::quote(root.path().string() + "/ui-studio-preview")),
                  std::string::npos)
            << record;
        EXPECT_TRUE(fs::is_directory(root.path() / "ui-studio-preview"));
        EXPECT_FALSE(fs::exists(file + ".new"));
    }
    EXPECT_FALSE(fs::exists(file));

    // A clients folder that cannot be made leaves the client running, unregistered.
    qv::testing::TempDir blockedFolders;
    pc::dataRootOverride() = blockedFolders.path().string();
    std::ofstream(blockedFolders.path() / "local", std::ios::binary) << "a file where the folder belongs";
    qv::testing::LogCapture log;
    ShellOptions blocked;
    blocked.root = root.path().string();
    PcShell shell(std::move(blocked));
    shell.startUiPreview();
    EXPECT_EQ(log.count("UI Studio istemci kayıt klasörü oluşturulamadı"), 1);
    EXPECT_EQ(PcShellProbe::previewRegistration(shell), "");
}

}  // namespace
}  // namespace pcshell
