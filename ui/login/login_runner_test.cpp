#include "ui/login/login_runner.h"

#include <gtest/gtest.h>

#include "core/errors/protocol_error.h"
#include "protocol/net/operation.h"
#include "ui/login/login_failures.h"
#include "ui/login/loading_screen.h"
#include "ui/login/manual_ui.h"
#include "ui/login/screen_fixture.h"
#include "ui/login/native_layer.h"

namespace qv::core::login {
namespace {

using protocol::ProtocolError;
using ui::LoginScreen;

struct Counters {
    std::atomic<int> applied{0};
    std::atomic<int> discarded{0};
};

LoginScreen::Work finishing(Counters& counters, bool keep = false) {
    return [&counters, keep](const std::shared_ptr<net::Operation>&, const LoginScreen::Progress&, int) {
        LoginScreen::Outcome outcome;
        outcome.apply = [&counters] { ++counters.applied; };
        outcome.stale = [&counters] { ++counters.discarded; };
        outcome.keepOperation = keep;
        return outcome;
    };
}

LoginScreen::Work failing(std::exception_ptr failure) {
    return [failure](const std::shared_ptr<net::Operation>&, const LoginScreen::Progress&, int) -> LoginScreen::Outcome {
        std::rethrow_exception(failure);
    };
}

TEST(LoginRunnerTest, ACurrentOutcomeIsAppliedAndItsOperationEnds) {
    testing::ManualUi ui;
    LoginScreen screen = testing::makeScreen(ui.env());
    Counters counters;
    screen.begin("Bağlanıyor…", finishing(counters));
    EXPECT_EQ(screen.status, "Bağlanıyor…");
    EXPECT_TRUE(screen.busy);
    const auto operation = screen.operation;
    ui.settle();
    EXPECT_EQ(counters.applied, 1);
    EXPECT_EQ(counters.discarded, 0);
    EXPECT_FALSE(screen.busy);
    EXPECT_FALSE(screen.operation);
    EXPECT_TRUE(operation->isCancelled());
}

TEST(LoginRunnerTest, KeptOperationsStayOpen) {
    testing::ManualUi ui;
    LoginScreen screen = testing::makeScreen(ui.env());
    Counters counters;
    screen.begin("", finishing(counters, true));
    ui.settle();
    EXPECT_EQ(counters.applied, 1);
    ASSERT_TRUE(screen.operation);
    EXPECT_FALSE(screen.operation->isCancelled());
}

TEST(LoginRunnerTest, AnOutcomeOfAnOlderStepIsDiscarded) {
    testing::ManualUi ui;
    LoginScreen screen = testing::makeScreen(ui.env());
    Counters stale;
    Counters current;
    screen.begin("", finishing(stale));
    const auto staleOperation = screen.operation;
    screen.begin("", finishing(current));
    ui.settle();
    EXPECT_EQ(stale.applied, 0);
    EXPECT_EQ(stale.discarded, 1);
    EXPECT_TRUE(staleOperation->isCancelled());
    EXPECT_EQ(current.applied, 1);
}

TEST(LoginRunnerTest, AScreenThatIsGoneStillReleasesTheOutcome) {
    testing::ManualUi ui;
    Counters counters;
    {
        LoginScreen screen = testing::makeScreen(ui.env());
        screen.begin("", finishing(counters));
        // The worker may finish before or after the screen goes away.
    }
    ui.settle();
    EXPECT_EQ(counters.applied, 0);
    EXPECT_EQ(counters.discarded, 1);
}

TEST(LoginRunnerTest, ProgressIsShownOnlyWhileTheStepIsCurrent) {
    testing::ManualUi ui;
    LoginScreen screen = testing::makeScreen(ui.env());
    screen.loadingScreen = std::make_unique<ui::LoadingScreen>();
    screen.begin("", [](const std::shared_ptr<net::Operation>&, const LoginScreen::Progress& progress, int) {
        progress("Karakterlerin hazırlanıyor…");
        return LoginScreen::Outcome{};
    });
    ui.settle();
    EXPECT_EQ(screen.status, "Karakterlerin hazırlanıyor…");
    EXPECT_EQ(screen.loadingScreen->state->progressTarget, 15);
    EXPECT_EQ(screen.loadingScreen->state->text, "Karakterlerin hazırlanıyor…");

    LoginScreen::Progress late;
    screen.begin("", [&late](const std::shared_ptr<net::Operation>&, const LoginScreen::Progress& progress, int) {
        late = progress;
        return LoginScreen::Outcome{};
    });
    ui.settle();
    screen.begin("Yeni", [](const std::shared_ptr<net::Operation>&, const LoginScreen::Progress&, int) {
        return LoginScreen::Outcome{};
    });
    late("eski ilerleme");
    ui.settle();
    EXPECT_EQ(screen.status, "Yeni");
}

TEST(LoginRunnerTest, FailuresShowTheirTextWithTheStage) {
    struct Case { int step; bool caps; std::exception_ptr failure; std::string status; };
    const Case cases[] = {
        {LoginScreen::kServers, true, std::make_exception_ptr(ProtocolError("Read timed out", 0)),
         "Read timed out (Caps Lock is on!)"},
        {LoginScreen::kAccount, true, std::make_exception_ptr(ProtocolError("", ProtocolError::kMaintenance)),
         "Oyunumuz Bakım Modundadır."},
        {LoginScreen::kCharacters, true, std::make_exception_ptr(ProtocolError("Read timed out", 0)), "Read timed out"},
        {LoginScreen::kAccount, false, std::make_exception_ptr(ProtocolError("", ProtocolError::kTimedOut)),
         "The server did not reply. Try again later."},
        {LoginScreen::kAccount, false, std::make_exception_ptr(std::runtime_error("boom")), "boom"},
        {LoginScreen::kAccount, false, std::make_exception_ptr(42),
         "The action could not be completed. You can try again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        testing::ManualUi ui;
        ui::LoginHost host;
        host.capsLockOn = [caps = c.caps] { return caps; };
        std::vector<std::string> logged;
        host.log = [&logged](const std::string& line) { logged.push_back(line); };
        LoginScreen screen = testing::makeScreen(ui.env(), host);
        screen.step = c.step;
        screen.begin("", failing(c.failure));
        const auto operation = screen.operation;
        ui.settle();
        EXPECT_EQ(screen.status, c.status);
        EXPECT_FALSE(screen.busy);
        EXPECT_FALSE(screen.operation);
        EXPECT_TRUE(operation->isCancelled());
        ASSERT_FALSE(logged.empty());
        EXPECT_EQ(logged.back(), "Login error (stage " + std::to_string(c.step) + "): " +
                                     c.status.substr(0, c.status.find(" (Caps")));
    }
}

TEST(LoginRunnerTest, TheStatusFollowsTheStep) {
    testing::ManualUi ui;
    ui::LoginHost host;
    std::string nationText;
    host.setNationStatus = [&nationText](const std::string& text) { nationText = text; };
    LoginScreen screen = testing::makeScreen(ui.env(), host);
    screen.statusLabel = std::make_shared<ui::NativeControl>();
    screen.step = LoginScreen::kNation;
    screen.setStatus("Invalid nation choice.");
    EXPECT_EQ(nationText, "Invalid nation choice.");
    EXPECT_EQ(screen.statusLabel->text, "");

    screen.step = LoginScreen::kServers;
    screen.setStatus("Connecting to the world…");
    EXPECT_EQ(screen.statusLabel->text, "Connecting to the world…");
    EXPECT_EQ(nationText, "Invalid nation choice.");
    EXPECT_EQ(screen.status, "Connecting to the world…");
}

}  // namespace
}  // namespace qv::core::login
