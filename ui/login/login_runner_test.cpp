#include "ui/login/login_runner.h"

#include <gtest/gtest.h>

#include "core/errors/protocol_error.h"
#include "protocol/net/operation.h"
#include "ui/login/login_failures.h"
#include "ui/login/manual_ui.h"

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
        outcome.discard = [&counters] { ++counters.discarded; };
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
    LoginScreen screen(ui.env(), {});
    Counters counters;
    screen.begin("Bağlanıyor…", finishing(counters));
    EXPECT_EQ(screen.statusText, "Bağlanıyor…");
    EXPECT_EQ(screen.waitingMode, 1);
    const auto operation = screen.operation;
    ui.settle();
    EXPECT_EQ(counters.applied, 1);
    EXPECT_EQ(counters.discarded, 0);
    EXPECT_EQ(screen.waitingMode, 0);
    EXPECT_FALSE(screen.operation);
    EXPECT_TRUE(operation->isCancelled());
}

TEST(LoginRunnerTest, KeptOperationsStayOpen) {
    testing::ManualUi ui;
    LoginScreen screen(ui.env(), {});
    Counters counters;
    screen.begin("", finishing(counters, true));
    ui.settle();
    EXPECT_EQ(counters.applied, 1);
    ASSERT_TRUE(screen.operation);
    EXPECT_FALSE(screen.operation->isCancelled());
}

TEST(LoginRunnerTest, AnOutcomeOfAnOlderStepIsDiscarded) {
    testing::ManualUi ui;
    LoginScreen screen(ui.env(), {});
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
        LoginScreen screen(ui.env(), {});
        screen.begin("", finishing(counters));
        // The worker may finish before or after the screen goes away.
    }
    ui.settle();
    EXPECT_EQ(counters.applied, 0);
    EXPECT_EQ(counters.discarded, 1);
}

TEST(LoginRunnerTest, ProgressIsShownOnlyWhileTheStepIsCurrent) {
    testing::ManualUi ui;
    LoginScreen screen(ui.env(), {});
    screen.loadingScreen.emplace();
    screen.begin("", [](const std::shared_ptr<net::Operation>&, const LoginScreen::Progress& progress, int) {
        progress("Karakterlerin hazırlanıyor…");
        return LoginScreen::Outcome{};
    });
    ui.settle();
    EXPECT_EQ(screen.statusText, "Karakterlerin hazırlanıyor…");
    EXPECT_EQ(screen.loadingScreen->progress, 15);
    EXPECT_EQ(screen.loadingScreen->caption, "Karakterlerin hazırlanıyor…");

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
    EXPECT_EQ(screen.statusText, "Yeni");
}

TEST(LoginRunnerTest, FailuresShowTheirTextWithTheStage) {
    struct Case { int stage; bool caps; std::exception_ptr failure; std::string status; };
    const Case cases[] = {
        {LoginScreen::kServers, true, std::make_exception_ptr(ProtocolError("Read timed out", 1)),
         "Read timed out (Caps Lock is on!)"},
        {LoginScreen::kAccount, true, std::make_exception_ptr(ProtocolError("Invalid game password.", 0)),
         "Invalid game password."},
        {LoginScreen::kSelection, true, std::make_exception_ptr(ProtocolError("Read timed out", 1)), "Read timed out"},
        {LoginScreen::kAccount, false, std::make_exception_ptr(std::runtime_error("boom")), "boom"},
        {LoginScreen::kAccount, false, std::make_exception_ptr(42), "Unknown error."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        testing::ManualUi ui;
        ui::LoginHost host;
        host.capsLockOn = [caps = c.caps] { return caps; };
        LoginScreen screen(ui.env(), host);
        int ends = 0;
        screen.operationEndHook = [&ends] { ++ends; };
        screen.stage = c.stage;
        screen.begin("", failing(c.failure));
        const auto operation = screen.operation;
        ui.settle();
        EXPECT_EQ(screen.statusText, c.status);
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(screen.waitingMode, 0);
        EXPECT_TRUE(operation->isCancelled());
        ASSERT_FALSE(screen.loginLogLines.empty());
        EXPECT_EQ(screen.loginLogLines.back().rfind("Login error (stage " + std::to_string(c.stage) + "): ", 0), 0u);
    }
}

TEST(LoginRunnerTest, LoadingScreenFailuresChooseTheirState) {
    using Mode = ui::LoadingScreen::Mode;
    struct Case { std::exception_ptr failure; Mode mode; std::string caption; };
    const Case cases[] = {
        {std::make_exception_ptr(ui::GameDataFailure("eksik dosya")), Mode::LoadingFailed, "Loading failed. Click to retry."},
        {std::make_exception_ptr(ui::LauncherUnavailable("No server available.")), Mode::ConnectionFailed,
         "Connection failed. Click to retry."},
        {std::make_exception_ptr(ProtocolError("connect: refused", 3)), Mode::ConnectionFailed,
         "Connection failed. Click to retry."},
        {std::make_exception_ptr(ProtocolError("host", 4)), Mode::ConnectionFailed, "Connection failed. Click to retry."},
        {std::make_exception_ptr(ProtocolError("Invalid packet size.", 0)), Mode::Message, "Invalid packet size."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        testing::ManualUi ui;
        LoginScreen screen(ui.env(), {});
        screen.stage = LoginScreen::kLoading;
        screen.loadingScreen.emplace();
        screen.loadingScreen->progress = 600;
        screen.launcherDone = true;
        screen.begin("", failing(c.failure));
        ui.settle();
        EXPECT_EQ(screen.loadingScreen->mode, c.mode);
        EXPECT_EQ(screen.loadingScreen->caption, c.caption);
        EXPECT_EQ(screen.loadingScreen->progress, 0);
        EXPECT_FALSE(screen.launcherDone);
    }
}

TEST(LoginRunnerTest, TheFailureDisplayFollowsTheStage) {
    testing::ManualUi ui;
    LoginScreen screen(ui.env(), {});
    std::string nationText;
    screen.nationErrorSink = [&nationText](const std::string& text) { nationText = text; };
    screen.stage = LoginScreen::kNation;
    showFailure(screen, "Invalid nation choice.");
    EXPECT_EQ(nationText, "Invalid nation choice.");
    EXPECT_EQ(screen.lastFailureText, "Invalid nation choice.");

    int refreshed = 0;
    screen.refreshHook = [&refreshed] { ++refreshed; };
    screen.messageSurface.emplace();
    screen.stage = LoginScreen::kServers;
    showFailure(screen, "Connecting to the world…");
    EXPECT_EQ(*screen.messageSurface, "Connecting to the world…");
    EXPECT_EQ(refreshed, 1);
}

}  // namespace
}  // namespace qv::core::login
