#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "core/diag/log.h"
#include "core/errors/protocol_error.h"
#include "protocol/login/account_grant.h"
#include "protocol/login/credentials.h"
#include "protocol/login/login_fixtures.h"
#include "protocol/net/channel.h"
#include "protocol/net/operation.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"
#include "testing/peer/game_peer.h"
#include "testing/support/temp_dir.h"
#include "ui/login/character_requests.h"
#include "ui/login/game_server_steps.h"
#include "core/snapshot/snapshot.h"
#include "ui/login/classic_launcher.h"
#include "ui/login/loading_screen.h"
#include "ui/login/manual_ui.h"
#include "ui/login/native_layer.h"
#include "ui/login/screen_fixture.h"
#include "ui/login/takeover_notice.h"
#include "ui/toolkit/canvas.h"
#include "ui/login/screen_callbacks.h"
#include "ui/login/world_entry_steps.h"
#include "world/session/world_session.h"

namespace qv::core::login {
namespace {

using protocol::ProtocolError;
using protocol::Writer;
using qv::testing::Bytes;
using qv::testing::GamePeer;
using ui::LoginScreen;
namespace fixtures = qv::testing::login;

constexpr const char* kAccount = "kaan42";
constexpr const char* kPassword = "gizli";

net::LoginSettings fastSettings() {
    net::LoginSettings settings;
    settings.loginServerAddress = GamePeer::host();
    settings.channel.connectTimeoutMs = 2000;
    settings.channel.replyTimeoutMs = 1500;
    settings.selectionTimeoutMs = 1500;
    settings.gameStartTimeoutMs = 1500;
    settings.sideConfirmationTimeoutMs = 1500;
    settings.returnRetryStepMs = 1;
    return settings;
}

qv::testing::ServerCodec::Options sarvel(bool rc4FirstReply) {
    qv::testing::ServerCodec::Options options;
    options.openQv = false;
    options.rc4FirstReply = rc4FirstReply;
    return options;
}

Bytes sarvelVersionReply(std::uint16_t version = 256) {
    Writer w;
    w.u8(0x2B).u8(0x00).u8(0x19).u8(0x0A);
    for (int i = 0; i < 17; ++i) w.u8(0);
    w.u16(version);
    return w.take();
}

Bytes takeoverQuestion(std::uint32_t number, const std::string& device) {
    Writer w;
    w.u8(0x01).u8(0xFE).u8(0x01).u32(number).writeString16(device);
    return w.take();
}

protocol::Server server(const std::string& name) {
    protocol::Server s;
    s.address = GamePeer::host();
    s.name = name;
    return s;
}

std::vector<protocol::CharacterSlot> slots(const std::string& first, const std::string& second) {
    return {fixtures::sampleSlot(first, false), fixtures::sampleSlot(second, false), fixtures::sampleSlot("", false),
            fixtures::sampleSlot("", false)};
}

void scriptGameLogin(GamePeer& peer, const std::vector<protocol::CharacterSlot>& list, std::uint16_t version = 257) {
    peer.expect(0x2B).reply(sarvelVersionReply(version)).expect(0x01).reply({0x01, 0x01}).expect(0x0C);
    peer.reply(fixtures::characterListReply(list, false));
}

std::shared_ptr<net::AccountGrant> grantFor() {
    auto grant = std::make_shared<net::AccountGrant>();
    grant->account = kAccount;
    grant->password = SecretString(kPassword);
    grant->servers = {server("Vezezoz")};
    return grant;
}

// --- account authentication and launcher check ------------------------------

// The platform's two text boxes and what the screen did with them.
struct Fields {
    std::string account = kAccount;
    std::string password = kPassword;
    int passwordCleared = 0;
    int forgotten = 0;

    void wire(ui::LoginHost& host) {
        host.fieldText = [this](const std::string& id) { return id == "account" ? account : password; };
        host.setFieldText = [this](const std::string& id, const std::string& text) {
            if (id == "password" && text.empty()) ++passwordCleared;
        };
        host.forgetRememberedLogin = [this] { ++forgotten; };
    }
};

// The account service accepts the login and sends a notice, then waits.
void scriptAccountLogin(GamePeer& peer, std::uint8_t result = 1) {
    peer.expect(0xF5).reply(fixtures::serverListReply({server("Vezezoz")}, false)).expect(0xF2);
    peer.reply({0xF2, 0, 0, 0, 0, 0, 0, 0, 0}).expect(0xE1).reply({0xF3, 0, 0, result});
    if (result == 1) peer.expect(0xF6).reply(fixtures::loginNoticeReply("Duyuru", "<empty>"));
    peer.stallUntilClientCloses();
}

// An account form over the shipped screens, logging in at the peer.
struct FormCase {
    testing::ManualUi ui;
    testing::StudioScreen studio;
    Fields fields;
    ui::LoginHost host;
    std::vector<std::string> logged;

    FormCase() {
        fields.wire(host);
        host.log = [this](const std::string& line) { logged.push_back(line); };
    }
    LoginScreen make(std::uint32_t authPort) {
        net::LoginSettings settings = fastSettings();
        settings.authPort = authPort;
        return studio.make(ui.env(), host, settings);
    }
    static void open(LoginScreen& screen) {
        screen.step = LoginScreen::kServers;  // back from a later step: no intro wait
        screen.showAccount();
    }
};

TEST(AuthenticationStepTest, KeepsTheGrantAndShowsTheNotice) {
    GamePeer peer(sarvel(false));
    scriptAccountLogin(peer);
    peer.start();

    FormCase form;
    LoginScreen screen = form.make(peer.port());
    FormCase::open(screen);
    ASSERT_TRUE(screen.accountFormShown);
    auto previous = grantFor();
    screen.grant = previous;
    screen.onAccountCommand(8);
    EXPECT_EQ(screen.status, "Hesabın doğrulanıyor…");
    EXPECT_EQ(form.fields.passwordCleared, 1) << "the platform box is emptied at once";
    form.ui.settle();
    EXPECT_EQ(peer.finish(), "");

    ASSERT_TRUE(screen.grant);
    EXPECT_NE(screen.grant, previous);
    EXPECT_FALSE(previous->open);
    EXPECT_TRUE(previous->password.empty());
    EXPECT_EQ(screen.grant->password.view(), kPassword);
    EXPECT_EQ(screen.step, LoginScreen::kServers) << "the service sent no notice";
    EXPECT_EQ(screen.selectedIndex, 0);
    EXPECT_EQ(form.fields.forgotten, 1) << "the remember toggle was off";
}

TEST(AuthenticationStepTest, TheFormRefusesWhatTheServiceWouldNot) {
    struct Case { std::string account, password, status; };
    const Case cases[] = {
        {"", kPassword, "Enter your account name and password."},
        {"   ", kPassword, "Enter your account name and password."},
        {kAccount, "", "Enter your account name and password."},
        {kAccount, "gizli şifre", "Şifrede Türkçe karakter ve boşluk kullanılamaz."},
        {kAccount, "a b", "Şifrede Türkçe karakter ve boşluk kullanılamaz."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account + "/" + c.password);
        FormCase form;
        form.fields.account = c.account;
        form.fields.password = c.password;
        LoginScreen screen = form.make(1);
        FormCase::open(screen);
        screen.onAccountCommand(8);
        EXPECT_EQ(screen.status, c.status);
        EXPECT_FALSE(screen.operation);
        EXPECT_FALSE(screen.busy);
    }
}

TEST(AuthenticationStepTest, TheServicesRefusalStaysOnTheForm) {
    GamePeer peer(sarvel(false));
    scriptAccountLogin(peer, 7);
    peer.start();

    FormCase form;
    LoginScreen screen = form.make(peer.port());
    FormCase::open(screen);
    screen.onAccountCommand(8);
    form.ui.settle();
    peer.finish();
    EXPECT_EQ(screen.step, LoginScreen::kAccount);
    EXPECT_EQ(screen.status, "The login server rejected the login (code 7).");
    ASSERT_TRUE(screen.statusLabel);
    EXPECT_EQ(screen.statusLabel->text, screen.status);
    EXPECT_FALSE(screen.grant);
    for (const std::string& line : form.logged) EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
}

TEST(AuthenticationStepTest, ALateGrantIsWipedNotKept) {
    GamePeer peer(sarvel(false));
    scriptAccountLogin(peer);
    peer.start();

    FormCase form;
    LoginScreen screen = form.make(peer.port());
    FormCase::open(screen);
    screen.onAccountCommand(8);
    // The player starts something else before the answer is in.
    screen.begin("Başka", [](const std::shared_ptr<net::Operation>&, const LoginScreen::Progress&, int) {
        return LoginScreen::Outcome{};
    });
    form.ui.settle();
    peer.finish();
    EXPECT_FALSE(screen.grant);
    EXPECT_EQ(screen.step, LoginScreen::kAccount);
}

// Keeping or forgetting the account may fail after the service accepted the
// login: the login stands, and the notice step shows why nothing was kept.
TEST(AuthenticationStepTest, AFailureToKeepTheAccountIsShownNotFatal) {
    for (const bool remember : {true, false}) {
        SCOPED_TRACE(remember ? "save" : "forget");
        GamePeer peer(sarvel(false));
        scriptAccountLogin(peer);
        peer.start();

        FormCase form;
        form.host.rememberLogin = [](const std::string&, const SecretString&) { throw std::runtime_error("vault locked"); };
        form.host.forgetRememberedLogin = [] { throw std::runtime_error("vault locked"); };
        LoginScreen screen = form.make(peer.port());
        FormCase::open(screen);
        ASSERT_TRUE(screen.rememberToggle);
        screen.rememberToggle->toggled = remember;
        screen.onAccountCommand(8);
        form.ui.settle();
        EXPECT_EQ(peer.finish(), "");
        ASSERT_TRUE(screen.grant);
        EXPECT_TRUE(screen.grant->open);
        EXPECT_EQ(screen.step, LoginScreen::kServers);
        EXPECT_EQ(screen.status, "You are logged in, but the details could not be saved.");
    }
}

// The debug log's lines while it lives, through a log file of its own.
class DebugLogCapture {
public:
    DebugLogCapture() {
        path() = (dir_.path() / "debug.log").string();
        pc::setLogFileOpener([] { return std::fopen(path().c_str(), "a"); });
    }
    ~DebugLogCapture() { pc::setLogFileOpener(nullptr); }
    std::string text() {
        pc::setLogFileOpener(nullptr);  // closes the file
        std::ifstream in(path());
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    static std::string& path() {
        static std::string value;
        return value;
    }
    qv::testing::TempDir dir_;
};

// A launcher over the shipped screens whose version and list services are peers.
struct LauncherCase {
    testing::ManualUi ui;
    testing::StudioScreen studio;
    ui::LoginHost host;
    std::vector<std::string> logged;

    LauncherCase() {
        host.log = [this](const std::string& line) { logged.push_back(line); };
    }
    LoginScreen make(std::uint32_t versionPort, std::uint32_t listPort, const std::string& platform = "pc") {
        net::LoginSettings settings = fastSettings();
        settings.versionPort = versionPort;
        settings.authPort = listPort;
        return studio.make(ui.env(platform), host, settings);
    }
};

Bytes versionReply(std::uint8_t low, std::uint8_t high) { return {0x01, low, high}; }

// A version service that answers this client's version and a list service with one server.
struct HealthyServices {
    GamePeer version{sarvel(false)};
    GamePeer list{sarvel(false)};

    HealthyServices() {
        version.expect(0x01).reply(versionReply(0x3D, 0x0A)).stallUntilClientCloses();
        version.start();
        list.expect(0xF5).reply(fixtures::serverListReply({server("A")}, false)).stallUntilClientCloses();
        list.start();
    }
};

TEST(LauncherCheckTest, AnUpdateSkipsTheServiceAndDataChecks) {
    LauncherCase c;
    int prepared = 0;
    c.host.checkForUpdate = [](const ui::LoginHost::Operation&, const std::function<void(const std::string&)>&,
                               const ui::LoginHost::Bytes& bytes) {
        bytes(1, 2);
        return 1;
    };
    c.host.prepareGameData = [&prepared](const ui::LoginHost::Progress&, const ui::LoginHost::Operation&) { ++prepared; };
    LoginScreen screen = c.make(1, 1);  // the services would fail if they were reached
    screen.showLauncher();
    screen.probe(false);
    c.ui.settle();
    EXPECT_EQ(prepared, 0);
    EXPECT_EQ(screen.status, "Update Completed · Start to install");
    EXPECT_TRUE(screen.launcherReady);
    ASSERT_TRUE(screen.launcher);
    EXPECT_EQ(screen.updateAction, 1);
}

TEST(LauncherCheckTest, ChecksTheServicePreparesTheDataAndGetsReady) {
    for (const std::string platform : {"pc", "android"}) {
        SCOPED_TRACE(platform);
        HealthyServices services;

        LauncherCase c;
        c.host.prepareGameData = [](const ui::LoginHost::Progress& progress, const ui::LoginHost::Operation&) {
            progress(3, 8, "items");
            progress(1, 0, "nothing");
        };
        LoginScreen screen = c.make(services.version.port(), services.list.port(), platform);
        screen.showLauncher();
        screen.probe(false);
        ASSERT_TRUE(c.ui.runUntil([&] { return screen.status.rfind("Loading game data", 0) == 0; }));
        EXPECT_EQ(screen.status, "Loading game data · 37%");
        ASSERT_TRUE(screen.launcher);
        EXPECT_EQ(screen.launcher->progress, 375);
        if (platform != "pc") {
            // Other platforms check again later (this UI runs the later check at once).
            ASSERT_TRUE(c.ui.runUntil([&] { return !c.ui.delayedPosts().empty(); }));
            EXPECT_EQ(c.ui.delayedPosts(), std::vector<int>{20000});
            screen.dismissOverlays();
            c.ui.settle();
            continue;
        }
        c.ui.settle();
        EXPECT_EQ(services.version.finish(), "");
        EXPECT_EQ(services.list.finish(), "");
        EXPECT_TRUE(screen.launcherReady);
        EXPECT_EQ(screen.status, "Update Completed");
        EXPECT_EQ(screen.launcher->progress, 1000);
        EXPECT_EQ(screen.step, LoginScreen::kLauncher) << "Start leads on, not the check";
        EXPECT_TRUE(c.ui.delayedPosts().empty());
    }
}

TEST(LauncherCheckTest, ServiceFailuresShowConnectionFailedAndLogTheCause) {
    struct Case { const char* name; Bytes version; bool emptyList; std::string cause; };
    const Case cases[] = {
        {"wrong version bytes", versionReply(0x0A, 0x3D), false,
         "Launcher version 15626; this client is set for 2621. Account info was not sent."},
        {"one byte short", {0x01, 0x3D}, false, "Login service check failed: "},
        {"an empty list", versionReply(0x3D, 0x0A), true, "No server available."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GamePeer versionPeer(sarvel(false));
        versionPeer.expect(0x01).reply(k.version).stallUntilClientCloses();
        versionPeer.start();
        GamePeer listPeer(sarvel(false));
        if (k.emptyList) {
            listPeer.expect(0xF5).reply(fixtures::serverListReply({}, false)).stallUntilClientCloses();
            listPeer.start();
        }

        DebugLogCapture debug;
        LauncherCase c;
        LoginScreen screen = c.make(versionPeer.port(), k.emptyList ? listPeer.port() : 1);
        screen.showLauncher();
        screen.probe(false);
        c.ui.settle();
        versionPeer.finish();
        if (k.emptyList) listPeer.finish();
        ASSERT_TRUE(screen.launcher);
        EXPECT_EQ(screen.launcher->title, "Connection failed");
        EXPECT_TRUE(screen.launcher->retryAvailable);
        EXPECT_FALSE(screen.launcherReady);
        EXPECT_EQ(c.logged.back(), "Login error (stage 0): Connection failed");
        EXPECT_NE(debug.text().find(k.cause), std::string::npos);
    }
}

TEST(LauncherCheckTest, AGameDataFailureOffersARetry) {
    HealthyServices services;
    LauncherCase c;
    c.host.prepareGameData = [](const ui::LoginHost::Progress& progress, const ui::LoginHost::Operation&) {
        progress(1, 9, "Effects");
        throw std::runtime_error("items.tbl: short file");
    };
    LoginScreen screen = c.make(services.version.port(), services.list.port());
    screen.showLauncher();
    screen.probe(false);
    c.ui.settle();
    services.version.finish();
    services.list.finish();
    ASSERT_TRUE(screen.launcher);
    EXPECT_EQ(screen.launcher->title, "Loading failed");
    EXPECT_EQ(screen.launcher->barText, "Loading failed. Click to retry.");
    EXPECT_TRUE(screen.launcher->retryAvailable);
    EXPECT_FALSE(screen.launcher->activity[0] || screen.launcher->activity[1]);
    EXPECT_NE(std::find(c.logged.begin(), c.logged.end(), "Lumora game data preparation: items.tbl: short file"),
              c.logged.end());
}

// --- the login as a player meets it -----------------------------------------

// The version service answers these bytes; the account service gives its list
// to the launcher's check, then takes the login with this result.
struct LoginServices {
    GamePeer version{sarvel(false)};
    GamePeer account{sarvel(false)};
    bool accountUsed;

    LoginServices(const Bytes& versionBytes, std::uint8_t result, bool reachesAccount) : accountUsed(reachesAccount) {
        version.expect(0x01).reply(versionBytes).stallUntilClientCloses();
        version.start();
        if (!accountUsed) return;
        account.expect(0xF5).reply(fixtures::serverListReply({server("Vezezoz")}, false)).acceptNext();
        scriptAccountLogin(account, result);
        account.start();
    }
    std::uint32_t accountPort() const { return accountUsed ? account.port() : 1; }
};

// The layer drawn once onto a fresh bitmap of its size, as 0xAARRGGBB words.
std::vector<std::uint32_t> rendered(qv::render::CairoPlatform& platform, ui::LoginNativeLayer& layer) {
    ui::Canvas canvas(layer.width, layer.height);
    canvas.measurer = &platform;
    layer.draw(canvas);
    ui::Bitmap bitmap = platform.createBitmap(layer.width, layer.height);
    platform.render(bitmap, canvas.commands);
    std::vector<std::uint32_t> pixels;
    platform.readPixels(bitmap, pixels);
    platform.release(bitmap);
    return pixels;
}

// Launcher check -> "Update Completed" -> Start -> account form -> typed
// account and password -> authenticated -> the server list (the service sent
// no notice). Variants: the service refuses the login with code 7; the version
// service answers 0A 3D.
TEST(LoginDemonstration, FromTheLauncherCheckToTheServerList) {
    enum class Ending { kServers, kRefused, kWrongVersion };
    struct Case { const char* name; Bytes version; std::uint8_t result; Ending ending; };
    const Case cases[] = {
        {"accepted", versionReply(0x3D, 0x0A), 1, Ending::kServers},
        {"code 7", versionReply(0x3D, 0x0A), 7, Ending::kRefused},
        {"version 0A 3D", versionReply(0x0A, 0x3D), 1, Ending::kWrongVersion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoginServices services(c.version, c.result, c.ending != Ending::kWrongVersion);
        DebugLogCapture debug;
        testing::ManualUi ui;
        testing::StudioScreen studio;
        Fields fields;  // what the player typed into the platform's boxes
        ui::LoginHost host;
        fields.wire(host);
        int presented = 0;
        // The least intro scene: loaded and presented at once.
        host.showIntro = [](ui::LoginHost::Done done) { done(true); };
        host.scenePresented = [&presented](std::int32_t, ui::LoginHost::Done done) {
            ++presented;
            done(true);
        };
        net::LoginSettings settings = fastSettings();
        settings.versionPort = services.version.port();
        settings.authPort = services.accountPort();
        LoginScreen screen = studio.make(ui.env(), host, settings);
        screen.continueStartup();
        ASSERT_TRUE(screen.launcher);
        EXPECT_EQ(screen.step, LoginScreen::kLauncher);
        screen.start();  // the login UI starts: the launcher checks
        ui.settle();
        services.version.finish();

        if (c.ending == Ending::kWrongVersion) {
            EXPECT_EQ(screen.launcher->title, "Connection failed");
            EXPECT_FALSE(screen.launcherReady);
            EXPECT_NE(debug.text().find("Launcher version 15626; this client is set for 2621. Account info was not sent."),
                      std::string::npos);
            continue;
        }
        EXPECT_EQ(screen.status, "Update Completed");
        ASSERT_TRUE(screen.launcherReady);
        screen.launcher->onStart();
        EXPECT_EQ(presented, 1) << "the intro scene was up before the form";
        ASSERT_EQ(screen.step, LoginScreen::kAccount);
        ASSERT_TRUE(screen.accountLayer);
        EXPECT_FALSE(screen.launcher) << "the launcher gave way to the form";

        // The form's panel in its authored colour where its design rectangle
        // (312, 164, 400 x 460 of 1024 x 768, fitted and centred) puts it: a
        // point inside its left margin, half-way down.
        ui::LoginNativeLayer& form = *screen.accountLayer;
        const float scale = std::min(form.width / 1024.0f, form.height / 768.0f);
        const int x = static_cast<int>((form.width - 1024 * scale) / 2 + (312 + 10) * scale);
        const int y = static_cast<int>((form.height - 768 * scale) / 2 + (164 + 230) * scale);
        const std::vector<std::uint32_t> pixels = rendered(studio.platform, form);
        EXPECT_EQ(pixels.at(static_cast<std::size_t>(y * form.width + x)), 0xFF1A2633u) << x << "," << y;

        screen.onAccountCommand(8);  // Log in
        ui.settle();
        EXPECT_EQ(services.account.finish(), "");
        if (c.ending == Ending::kRefused) {
            EXPECT_EQ(screen.step, LoginScreen::kAccount);
            ASSERT_TRUE(screen.statusLabel);
            EXPECT_EQ(screen.statusLabel->text, "The login server rejected the login (code 7).");
            EXPECT_FALSE(screen.grant);
        } else {
            EXPECT_EQ(screen.step, LoginScreen::kServers);
            ASSERT_TRUE(screen.grant);
            EXPECT_EQ(screen.grant->servers.size(), 1u);
        }
        EXPECT_EQ(fields.passwordCleared, 1);
        EXPECT_EQ(debug.text().find(kPassword), std::string::npos) << "the password never reaches the log";
    }
}

// --- game server connection, takeover and return -----------------------------

TEST(ConnectStepTest, BuildsTheWorldSessionAndShowsTheCharacters) {
    GamePeer peer(sarvel(true));
    scriptGameLogin(peer, slots("", "Ece"));
    peer.stallUntilClientCloses();
    peer.start();

    testing::ManualUi ui;
    int setups = 0;
    ui::LoginHost host;
    net::LoginSettings settings = fastSettings();
    settings.gamePort = peer.port();
    testing::StudioScreen studio;
    std::vector<std::string> logged;
    host.log = [&logged](const std::string& line) { logged.push_back(line); };
    LoginScreen screen = studio.make(ui.env(), host, settings);
    screen.characterRequests.sessionSetup = [&setups](WorldSession&) { ++setups; };
    screen.entryStartMs = 0;
    auto grant = grantFor();
    screen.grant = grant;
    screen.selectedIndex = 0;
    screen.step = LoginScreen::kServers;
    connectSelected(screen);
    ui.settle();

    ASSERT_TRUE(screen.session);
    EXPECT_EQ(screen.session->serverName(), "Vezezoz");
    EXPECT_EQ(setups, 1);
    EXPECT_FALSE(screen.grant);
    EXPECT_FALSE(grant->open);
    EXPECT_EQ(screen.selectedIndex, 1);
    EXPECT_EQ(screen.step, LoginScreen::kCharacters);
    ASSERT_TRUE(screen.operation);
    EXPECT_FALSE(screen.operation->isCancelled());
    EXPECT_EQ(logged, std::vector<std::string>{"ENTRY_STAGE phase=game-auth-and-character-list-ready elapsedMs=0"});
    screen.session->close();
    EXPECT_EQ(peer.finish(), "");
}

TEST(ConnectStepTest, NoCharacterSelectsNoSlot) {
    GamePeer peer(sarvel(true));
    scriptGameLogin(peer, slots("", ""));
    peer.stallUntilClientCloses();
    peer.start();
    testing::ManualUi ui;
    net::LoginSettings settings = fastSettings();
    settings.gamePort = peer.port();
    testing::StudioScreen studio;
    LoginScreen screen = studio.make(ui.env(), {}, settings);
    screen.grant = grantFor();
    screen.selectedIndex = 0;
    connectSelected(screen);
    ui.settle();
    EXPECT_EQ(screen.selectedIndex, -1);
    ASSERT_TRUE(screen.session);
    screen.session->close();
    peer.finish();
}

TEST(ConnectStepTest, TheTakeoverNoticeCarriesThePlayersAnswer) {
    GamePeer peer(sarvel(true));
    peer.expect(0x2B).reply(sarvelVersionReply(257)).expect(0x01).reply(takeoverQuestion(7, "Ofis PC"));
    peer.expect(0x01).reply({0x01, 0x01}).expect(0x0C).reply(fixtures::characterListReply(slots("Kaan", ""), false));
    peer.stallUntilClientCloses();
    peer.start();

    testing::ManualUi ui;
    net::LoginSettings settings = fastSettings();
    settings.gamePort = peer.port();
    testing::StudioScreen studio;
    LoginScreen screen = studio.make(ui.env(), {}, settings);
    screen.grant = grantFor();
    screen.selectedIndex = 0;
    connectSelected(screen);
    ASSERT_TRUE(ui.runUntil([&] { return screen.overlay != nullptr; }));
    EXPECT_EQ(screen.overlay->message().rfind("Ofis PC", 0), 0u) << screen.overlay->message();
    screen.overlay->finish(true);
    screen.overlay->finish(false);  // only the first answer counts
    ui.settle();
    EXPECT_FALSE(screen.overlay);
    ASSERT_TRUE(screen.session);
    screen.session->close();
    EXPECT_EQ(peer.finish(), "");
}

TEST(ConnectStepTest, AQuestionForAnOldOperationIsAnsweredNo) {
    testing::ManualUi ui;
    testing::StudioScreen studio;
    LoginScreen screen = studio.make(ui.env(), {}, fastSettings());
    screen.operation = std::make_shared<net::Operation>();
    auto old = std::make_shared<net::Operation>();
    std::atomic<int> answer{-1};
    std::thread worker([&] { answer = screen.confirmTakeover(old, "PC") ? 1 : 0; });
    ASSERT_TRUE(ui.runUntil([&] { return answer.load() >= 0; }));
    worker.join();
    EXPECT_EQ(answer, 0);
    EXPECT_FALSE(screen.overlay);
}

// Back answers the open question with no; closing the operation instead
// ends the waiting worker with "Cancelled.".
TEST(ConnectStepTest, AnOpenQuestionEndsWithBackOrTheOperation) {
    for (const bool back : {true, false}) {
        SCOPED_TRACE(back ? "back" : "operation closed");
        testing::ManualUi ui;
        testing::StudioScreen studio;
        LoginScreen screen = studio.make(ui.env(), {}, fastSettings());
        auto operation = std::make_shared<net::Operation>();
        screen.operation = operation;
        std::atomic<int> answer{-1};
        std::string failure;
        std::thread worker([&] {
            try {
                answer = screen.confirmTakeover(operation, "PC") ? 1 : 0;
            } catch (const ProtocolError& e) {
                failure = e.what();
                answer = 2;
            }
        });
        const bool asked = ui.runUntil([&] { return screen.overlay != nullptr; });
        if (back) {
            screen.back();
        } else {
            operation->cancel();
        }
        const bool ended = ui.runUntil([&] { return answer.load() >= 0; });
        operation->cancel();
        worker.join();
        ui.settle();
        ASSERT_TRUE(asked);
        ASSERT_TRUE(ended);
        EXPECT_EQ(answer, back ? 0 : 2);
        EXPECT_EQ(failure, back ? "" : "Cancelled.");
        EXPECT_FALSE(screen.overlay);
    }
}

TEST(ConnectStepTest, CancelCallbackReturnsToTheAccountForm) {
    testing::ManualUi ui;
    testing::StudioScreen studio;
    LoginScreen screen = studio.make(ui.env(), {}, fastSettings());
    auto grant = grantFor();
    screen.grant = grant;
    screen.step = LoginScreen::kCharacters;
    connectCancelled(screen);
    EXPECT_EQ(screen.step, LoginScreen::kAccount);
    EXPECT_FALSE(screen.grant);
    EXPECT_TRUE(grant->password.empty());
    EXPECT_EQ(screen.status, "Connection cancelled.");
}

TEST(ReturnStepTest, ReturnsToTheCharacterTheyLeft) {
    GamePeer peer(sarvel(true));
    scriptGameLogin(peer, slots("Kaan", "Ece"));
    peer.stallUntilClientCloses();
    peer.start();
    testing::ManualUi ui;
    testing::StudioScreen studio;
    LoginScreen screen = studio.make(ui.env(), {}, fastSettings());
    auto grant = grantFor();
    returnToCharacters(screen, grant, GamePeer::host(), peer.port(), "Vezezoz 1 · kaan42", "Ece");
    ui.settle();
    ASSERT_TRUE(screen.session);
    EXPECT_EQ(screen.selectedIndex, 1);
    EXPECT_EQ(screen.session->rememberedLogin(), "Vezezoz 1 · kaan42") << "the label the world remembered";
    EXPECT_FALSE(grant->open);
    EXPECT_EQ(screen.step, LoginScreen::kCharacters);
    screen.session->close();
    EXPECT_EQ(peer.finish(), "");
}

TEST(ReturnStepTest, GivesUpWhenThePreviousSessionDoesNotClose) {
    GamePeer peer(sarvel(true));
    for (int attempt = 0; attempt < 11; ++attempt) {
        if (attempt > 0) peer.acceptNext();
        peer.expect(0x2B).reply(sarvelVersionReply(257)).expect(0x01).reply(takeoverQuestion(5, "PC"));
    }
    peer.stallUntilClientCloses();
    peer.start();
    testing::ManualUi ui;
    testing::StudioScreen studio;
    LoginScreen screen = studio.make(ui.env(), {}, fastSettings());
    screen.step = LoginScreen::kCharacters;
    auto grant = grantFor();
    returnToCharacters(screen, grant, GamePeer::host(), peer.port(), "Vezezoz 1", "Kaan");
    ui.settle();
    EXPECT_EQ(peer.finish(), "");
    EXPECT_EQ(screen.status, "The previous session is still closing. Log in again in a moment.");
    EXPECT_FALSE(grant->open);
    EXPECT_FALSE(screen.session);
}

TEST(ReturnStepTest, OtherFailuresWipeTheGrantAtOnce) {
    testing::ManualUi ui;
    testing::StudioScreen studio;
    LoginScreen screen = studio.make(ui.env(), {}, fastSettings());
    auto grant = grantFor();
    returnToCharacters(screen, grant, GamePeer::host(), 1, "Vezezoz 1", "Kaan");  // nothing listens on port 1
    ui.settle();
    EXPECT_FALSE(grant->open);
    EXPECT_EQ(screen.status, "The server cannot be reached right now.");
}

TEST(ReturnStepTest, OnlyTheLastHandedOverReturnRunsAndOnlyOnce) {
    testing::ManualUi ui;
    testing::StudioScreen studio;
    LoginScreen screen = studio.make(ui.env(), {}, fastSettings());
    screen.status = "Session closed.";
    auto first = grantFor();
    auto second = grantFor();
    screen.onCharacterSelect(first, GamePeer::host(), 1, "Vezezoz 1", "Kaan");  // nothing listens on port 1
    EXPECT_EQ(screen.status, "");
    screen.onCharacterSelect(second, GamePeer::host(), 1, "Vezezoz 1", "Ece");
    EXPECT_FALSE(first->open) << "the replaced return's grant is wiped";
    EXPECT_TRUE(second->open);
    screen.onCharacterSelect(second, GamePeer::host(), 1, "Vezezoz 1", "Ece");
    EXPECT_TRUE(second->open) << "the same grant handed over again is kept";

    screen.step = LoginScreen::kServers;  // back from a later step: no intro wait
    screen.showAccount();
    ui.settle();
    EXPECT_FALSE(second->open);
    EXPECT_EQ(screen.status, "The server cannot be reached right now.");
    EXPECT_FALSE(screen.afterAccount);
    EXPECT_FALSE(screen.pendingSelectGrant);
    screen.step = LoginScreen::kServers;
    screen.showAccount();
    ui.settle();
    EXPECT_EQ(screen.status, "") << "run once";

    // On the account form already shown, the return runs at once.
    auto third = grantFor();
    screen.onCharacterSelect(third, GamePeer::host(), 1, "Vezezoz 1", "Kaan");
    ui.settle();
    EXPECT_FALSE(third->open);
    EXPECT_EQ(screen.status, "The server cannot be reached right now.");

    // Forgotten, and wiped, by a null grant and by the world entry.
    screen.busy = true;  // keeps the returns pending
    for (const bool byEntry : {false, true}) {
        auto pending = grantFor();
        screen.onCharacterSelect(pending, GamePeer::host(), 1, "Vezezoz 1", "Kaan");
        ASSERT_TRUE(screen.afterAccount);
        if (byEntry) {
            screen.stop();
        } else {
            screen.onCharacterSelect(nullptr, "", 0, "", "");
        }
        EXPECT_FALSE(pending->open) << byEntry;
        EXPECT_FALSE(screen.afterAccount) << byEntry;
        EXPECT_FALSE(screen.pendingSelectGrant) << byEntry;
    }
}

TEST(ReturnStepTest, SessionClosedRestartsTheFlowWithItsReason) {
    struct Case {
        bool withReason;
        const char* reason;
        const char* shown;
    };
    for (const Case& c : {Case{false, "ignored", "Session closed."}, Case{true, nullptr, "Session closed."},
                          Case{true, "", "Session closed."}, Case{true, "Kicked by the server", "Kicked by the server"}}) {
        testing::ManualUi ui;
        testing::StudioScreen studio;
        LoginScreen screen = studio.make(ui.env(), {}, fastSettings());
        screen.active = false;  // left asleep: no launcher check goes out
        screen.step = LoginScreen::kCharacters;
        screen.showSessionClosed(c.withReason, c.reason);
        EXPECT_EQ(screen.step, LoginScreen::kLauncher);
        ASSERT_TRUE(screen.launcher);
        EXPECT_EQ(screen.status, c.shown);
        EXPECT_EQ(screen.launcher->status(), c.shown);
    }
}

// --- character requests and the login notice ---------------------------------

TEST(CharacterRequestTest, CreationWithoutASessionIsRefusedInPlace) {
    testing::ManualUi ui;
    testing::StudioScreen studio;
    LoginScreen screen = studio.make(ui.env(), {}, fastSettings());
    screen.step = LoginScreen::kCreation;
    createCharacter(screen);
    EXPECT_EQ(screen.status, "Waiting for the server reply…");
    ui.settle();
    EXPECT_EQ(screen.status, "Session closed.");
    EXPECT_EQ(screen.step, LoginScreen::kCreation);
    EXPECT_FALSE(screen.busy);
}

TEST(CharacterRequestTest, RefusalsAndFailures) {
    testing::ManualUi ui;
    ui::LoginHost host;
    int code = 2;
    testing::StudioScreen studio;
    LoginScreen screen = studio.make(ui.env(), host, fastSettings());
    screen.characterRequests.createCharacter = [&code](WorldSession&, int, const ui::CharacterDraft&) {
        if (code < 0) throw ProtocolError("Read timed out", 0);
        return code;
    };
    net::Characters none;
    screen.session = std::make_shared<WorldSession>(nullptr, "Vezezoz", std::move(none), fastSettings());
    screen.draft.emplace();
    screen.step = LoginScreen::kCreation;
    createCharacter(screen);
    ui.settle();
    EXPECT_EQ(screen.status, "Karakter yuvası dolu.");

    code = 0;
    createCharacter(screen);
    ui.settle();
    EXPECT_FALSE(screen.draft);
    EXPECT_EQ(screen.step, LoginScreen::kCharacters);

    code = -1;
    screen.draft.emplace();
    createCharacter(screen);
    ui.settle();
    EXPECT_EQ(screen.status, "Read timed out Reopen the character list to check the result.");
    EXPECT_EQ(screen.step, LoginScreen::kAccount);
    EXPECT_FALSE(screen.session);
}

TEST(CharacterRequestTest, TheAutomaticNationConfirmationSendsOnce) {
    testing::ManualUi ui;
    ui::LoginHost host;
    std::atomic<int> sent{0};
    testing::StudioScreen studio;
    LoginScreen screen = studio.make(ui.env(), host, fastSettings());
    screen.characterRequests.sendNationChoice = [&sent](WorldSession&, int) { ++sent; };
    net::Characters noNation;
    auto session = std::make_shared<WorldSession>(nullptr, "Vezezoz", std::move(noNation), fastSettings());
    screen.session = session;
    screen.operation = std::make_shared<net::Operation>();
    screen.step = LoginScreen::kNation;
    screen.nationPanelReady = true;
    std::atomic<bool> once{false};
    const auto operation = screen.operation;
    const int generation = screen.operationGeneration;
    autoConfirmNation(screen, 1, once, session, operation, generation);
    autoConfirmNation(screen, 1, once, session, operation, generation);
    ui.settle();
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(screen.step, LoginScreen::kCharacters);
    EXPECT_EQ(screen.selectedIndex, 0);
}

TEST(CharacterRequestTest, ANoticeOfAnotherLoginIsNotConfirmed) {
    testing::ManualUi ui;
    std::vector<std::string> logged;
    ui::LoginHost host;
    host.log = [&logged](const std::string& line) { logged.push_back(line); };
    LoginScreen screen = testing::makeScreen(ui.env(), host, fastSettings());
    screen.step = LoginScreen::kNotice;
    screen.grant = grantFor();
    confirmLoginNotice(screen);
    screen.grant = grantFor();  // logged in again meanwhile
    ui.settle();
    EXPECT_EQ(screen.step, LoginScreen::kNotice);

    confirmLoginNotice(screen);
    ui.settle();
    EXPECT_EQ(screen.step, LoginScreen::kServers);
    EXPECT_EQ(logged.back(), "Login Notice confirmed");
}

TEST(CharacterRequestTest, TheNoticeLayerConfirmsOnce) {
    testing::ManualUi ui;
    std::vector<std::string> logged;
    ui::LoginHost host;
    host.log = [&logged](const std::string& line) { logged.push_back(line); };
    LoginScreen screen = testing::makeScreen(ui.env(), host, fastSettings());
    screen.step = LoginScreen::kNotice;
    screen.grant = grantFor();
    screen.noticeLayer.onConfirm = [&screen] { confirmLoginNotice(screen); };
    EXPECT_FALSE(confirmNoticeLayer(screen));  // nothing marked on the notice yet
    screen.noticeLayer.firstEntryMarked = true;
    screen.noticeLayer.hidden = true;
    EXPECT_FALSE(confirmNoticeLayer(screen));
    screen.noticeLayer.hidden = false;
    EXPECT_TRUE(confirmNoticeLayer(screen));
    EXPECT_FALSE(confirmNoticeLayer(screen));  // the first confirmation still runs
    ui.settle();
    EXPECT_EQ(screen.step, LoginScreen::kServers);
    EXPECT_EQ(std::count(logged.begin(), logged.end(), "Login Notice confirmed"), 1);
}

// --- world entry ------------------------------------------------------------

std::shared_ptr<WorldSession> connectedSession(GamePeer& peer) {
    net::AccountGrant grant;
    grant.account = kAccount;
    grant.password = SecretString(kPassword);
    net::Characters result;
    net::connectGame(result, GamePeer::host(), peer.port(), grant, std::make_shared<net::Operation>(),
                     [](const std::string&) {}, false, {}, fastSettings());
    auto channel = std::move(result.channel);
    return std::make_shared<WorldSession>(std::move(channel), "Vezezoz", std::move(result), fastSettings());
}

void scriptWorldEntry(GamePeer& peer) {
    peer.expect(0xE9).reply({0xE9, 0xE6, 0x0B, 0x01, 0x04, 0x00});
    peer.expect(0xE9).reply({0xE9, 0xE6, 0x0C, 0x01, 0x01, 0x00});
    peer.expect(0xE9).reply({0xE9, 0xE6, 0x0D, 0x01, 0x01, 0x00});
    Writer answer;
    answer.u8(0x04).u8(1).u16(21).u16(100).u16(200).u16(0).u8(1).u8(0).u8(0);
    peer.expect(0x04).reply(answer.take()).expect(0x0D).reply(fixtures::myInfoReply({})).reply({0x0D});
    peer.expect(0x0D).expect(0xE9);
}

// Kaan in the first slot, then the world entry; the peer then waits for the close.
void playCharacterScreenAndWorldEntry(GamePeer& peer) {
    scriptGameLogin(peer, slots("Kaan", ""), 256);
    scriptWorldEntry(peer);
    peer.stallUntilClientCloses();
    peer.start();
}

// What the platform's world start received.
struct WorldStart {
    std::shared_ptr<WorldSession> session;
    std::shared_ptr<const Snapshot> snapshot;
    int calls = 0;

    void wire(ui::LoginHost& host) {
        host.startWorld = [this](std::shared_ptr<WorldSession> started, const ui::LoginHost::Operation&,
                                 std::shared_ptr<const Snapshot> character, std::shared_ptr<ui::LoadingState>) {
            session = std::move(started);
            snapshot = std::move(character);
            ++calls;
        };
    }
};

TEST(WorldEntryStepTest, HandsTheSessionToThePlatform) {
    GamePeer peer(sarvel(true));
    playCharacterScreenAndWorldEntry(peer);

    testing::ManualUi ui;
    WorldStart start;
    ui::LoginHost host;
    start.wire(host);
    LoginScreen screen = testing::makeScreen(ui.env(), host, fastSettings());
    screen.step = LoginScreen::kCharacters;
    screen.session = connectedSession(peer);
    screen.selectedIndex = 0;
    ASSERT_TRUE(enterWorld(screen, false));
    EXPECT_EQ(screen.status, "Preparing the character…");
    ui.settle();
    ASSERT_TRUE(start.session);
    ASSERT_TRUE(start.snapshot);
    EXPECT_EQ(start.snapshot->zone, 21);
    EXPECT_FALSE(screen.session);
    EXPECT_EQ(screen.status, "Loading Vezezoz…");
    EXPECT_TRUE(start.session->gameStarted());
    start.session->close();
    EXPECT_EQ(peer.finish(), "");
}

// Enter on the selection: the PC closes the iris and starts the entry at
// once; other platforms play the selection's transition a frame later and
// start it then.
TEST(WorldEntryStepTest, EnterStartsTheEntryAsEachPlatformDoes) {
    for (const std::string platform : {"pc", "android"}) {
        SCOPED_TRACE(platform);
        GamePeer peer(sarvel(true));
        playCharacterScreenAndWorldEntry(peer);

        testing::ManualUi ui;
        WorldStart start;
        ui::LoginHost host;
        start.wire(host);
        LoginScreen screen = testing::makeScreen(ui.env(platform), host, fastSettings());
        int transitions = 0;
        screen.entryView.onTransition = [&transitions] { ++transitions; };
        screen.step = LoginScreen::kCharacters;
        screen.session = connectedSession(peer);
        screen.selectedIndex = 0;
        screen.selectionSceneShown = true;
        screen.selectionReady = true;
        screen.controlsReady = true;
        const int generation = screen.operationGeneration;
        selectionAction(screen, kEnter, true);
        if (platform == "pc") {
            EXPECT_EQ(screen.irisStarts.size(), 1u);
            EXPECT_EQ(screen.operationGeneration, generation + 1) << "the entry started with the iris";
            EXPECT_EQ(screen.status, "Preparing the character…");
        } else {
            EXPECT_TRUE(screen.irisStarts.empty());
            EXPECT_EQ(screen.operationGeneration, generation) << "nothing starts before the transition";
        }
        ui.settle();  // the frame step of other platforms starts the entry here,
        ui.settle();  // and its worker ends here
        EXPECT_EQ(transitions, platform == "pc" ? 0 : 1);
        ASSERT_TRUE(start.session);
        EXPECT_EQ(start.calls, 1);
        EXPECT_EQ(screen.operationGeneration, generation + 1) << "one entry only";
        start.session->close();
        EXPECT_EQ(peer.finish(), "");
    }
}

TEST(WorldEntryStepTest, AnUnavailableZoneReturnsToTheAccountForm) {
    GamePeer peer(sarvel(true));
    playCharacterScreenAndWorldEntry(peer);

    testing::ManualUi ui;
    ui::LoginHost host;
    host.zoneSupported = [](std::int32_t) { return false; };
    testing::StudioScreen studio;
    LoginScreen screen = studio.make(ui.env(), host, fastSettings());
    screen.step = LoginScreen::kCharacters;
    auto session = connectedSession(peer);
    screen.session = session;
    screen.selectedIndex = 0;
    enterWorld(screen, false);
    ui.settle();
    EXPECT_EQ(screen.status, "Your character zone is not available yet: 21");
    EXPECT_EQ(screen.step, LoginScreen::kAccount);
    EXPECT_FALSE(screen.session);
    session->close();
    peer.finish();
}

TEST(WorldEntryStepTest, APlatformFailureKeepsTheCharacterScreen) {
    GamePeer peer(sarvel(true));
    playCharacterScreenAndWorldEntry(peer);

    testing::ManualUi ui;
    int aborted = 0;
    ui::LoginHost host;
    host.startWorld = [](std::shared_ptr<WorldSession>, const ui::LoginHost::Operation&, std::shared_ptr<const Snapshot>,
                         std::shared_ptr<ui::LoadingState>) { throw std::runtime_error("GL context lost"); };
    host.abortWorldStart = [&aborted] { ++aborted; };
    LoginScreen screen = testing::makeScreen(ui.env(), host, fastSettings());
    int entryResets = 0;
    screen.entryView.onReset = [&entryResets] { ++entryResets; };
    screen.step = LoginScreen::kCharacters;
    auto session = connectedSession(peer);
    screen.session = session;
    screen.selectedIndex = 0;
    enterWorld(screen, false);
    ui.settle();
    EXPECT_EQ(aborted, 1);
    EXPECT_EQ(entryResets, 1);
    EXPECT_EQ(screen.status, "GL context lost");
    EXPECT_EQ(screen.step, LoginScreen::kCharacters);
    EXPECT_FALSE(screen.busy);
    session->close();
    peer.finish();
}

TEST(WorldEntryStepTest, NoSelectionNoEntry) {
    testing::ManualUi ui;
    LoginScreen screen = testing::makeScreen(ui.env(), {}, fastSettings());
    EXPECT_FALSE(enterWorld(screen, true));
    EXPECT_EQ(screen.status, "Select a character first.");
}

// A step that needs the other scene waits until the platform captured the
// current one; on the PC a missing selection capture is no reason to stop.
TEST(SceneHoldTest, HeldStepsRunOnceTheSceneIsCaptured) {
    struct Case { const char* name; std::int32_t kind; bool captured; int ran; std::string status; };
    const Case cases[] = {
        {"captured", LoginScreen::kAccount, true, 1, ""},
        {"not captured", LoginScreen::kAccount, false, 0, "Could not prepare the scene view. Try again."},
        {"selection not captured on the PC", LoginScreen::kCharacters, false, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ManualUi ui;
        std::vector<ui::LoginHost::Done> holds;
        int connecting = 0;
        ui::LoginHost host;
        host.sceneHoldScreen = [&holds](std::int32_t, ui::LoginHost::Done done) { holds.push_back(std::move(done)); };
        host.showConnecting = [&connecting](ui::LoginHost::Step, bool) { ++connecting; };
        host.hideConnecting = [&connecting] { --connecting; };
        LoginScreen screen = testing::makeScreen(ui.env(), host, fastSettings());
        screen.selectionSceneShown = c.kind == LoginScreen::kAccount;
        screen.introShown = c.kind == LoginScreen::kCharacters;
        int ran = 0;
        EXPECT_TRUE(screen.holdForScene(c.kind, [&ran] { ++ran; }));
        EXPECT_TRUE(screen.holdForScene(c.kind, [&ran] { ran += 10; })) << "one step waits at a time";
        EXPECT_EQ(connecting, 1);
        ASSERT_EQ(holds.size(), 1u);
        holds[0](c.captured);
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(screen.status, c.status);
    }
}

TEST(SceneHoldTest, AnAnswerForAnOlderStepIsIgnored) {
    testing::ManualUi ui;
    std::vector<ui::LoginHost::Done> holds;
    ui::LoginHost host;
    host.sceneHoldScreen = [&holds](std::int32_t, ui::LoginHost::Done done) { holds.push_back(std::move(done)); };
    LoginScreen screen = testing::makeScreen(ui.env(), host, fastSettings());
    screen.selectionSceneShown = true;
    int ran = 0;
    ASSERT_TRUE(screen.holdForScene(LoginScreen::kAccount, [&ran] { ++ran; }));
    ++screen.operationGeneration;
    holds.at(0)(true);
    EXPECT_EQ(ran, 0);
}

}  // namespace
}  // namespace qv::core::login
