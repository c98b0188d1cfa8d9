#include <gtest/gtest.h>

#include <algorithm>

#include "core/errors/protocol_error.h"
#include "protocol/login/account_grant.h"
#include "protocol/login/credentials.h"
#include "protocol/login/login_fixtures.h"
#include "protocol/net/channel.h"
#include "protocol/net/operation.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"
#include "testing/peer/game_peer.h"
#include "ui/login/account_steps.h"
#include "ui/login/character_requests.h"
#include "ui/login/game_server_steps.h"
#include "ui/login/manual_ui.h"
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

TEST(AuthenticationStepTest, KeepsTheGrantAndShowsTheNotice) {
    GamePeer peer(sarvel(false));
    peer.expect(0xF5)
        .reply(fixtures::serverListReply({server("Vezezoz")}, false))
        .expect(0xF2)
        .reply({0xF2, 0, 0, 0, 0, 0, 0, 0, 0})
        .expect(0xE1)
        .reply({0xF3, 0, 0, 1})
        .expect(0xF6)
        .reply(fixtures::loginNoticeReply("Duyuru", "<empty>"))
        .stallUntilClientCloses();
    peer.start();

    testing::ManualUi ui;
    int forgotten = 0;
    ui::LoginHost host;
    host.forgetAccount = [&forgotten] { ++forgotten; };
    net::LoginSettings settings = fastSettings();
    settings.authPort = peer.port();
    LoginScreen screen(ui.env(), host, settings);
    auto previous = grantFor();
    screen.grant = previous;
    screen.begin("Giriş", authenticationWork(screen, kAccount, SecretString(kPassword)));
    ui.settle();
    EXPECT_EQ(peer.finish(), "");

    ASSERT_TRUE(screen.grant);
    EXPECT_NE(screen.grant, previous);
    EXPECT_FALSE(previous->open);
    EXPECT_TRUE(previous->password.empty());
    EXPECT_EQ(screen.grant->password.view(), kPassword);
    EXPECT_EQ(screen.stage, LoginScreen::kNotice);
    EXPECT_EQ(screen.selectedServer, 0);
    EXPECT_EQ(forgotten, 1);
}

// The account service accepts the login and sends a notice, then waits.
void scriptAccountLogin(GamePeer& peer) {
    peer.expect(0xF5).reply(fixtures::serverListReply({server("A")}, false)).expect(0xF2);
    peer.reply({0xF2, 0, 0, 0, 0, 0, 0, 0, 0}).expect(0xE1).reply({0xF3, 0, 0, 1}).expect(0xF6);
    peer.reply(fixtures::loginNoticeReply("T", "<empty>")).stallUntilClientCloses();
}

TEST(AuthenticationStepTest, ALateGrantIsWipedNotKept) {
    GamePeer peer(sarvel(false));
    scriptAccountLogin(peer);
    peer.start();

    testing::ManualUi ui;
    ui::LoginHost host;
    host.saveAccount = [](const std::string&, const SecretString&) {};
    net::LoginSettings settings = fastSettings();
    settings.authPort = peer.port();
    LoginScreen screen(ui.env(), host, settings);
    screen.rememberAccount = true;
    screen.begin("Giriş", authenticationWork(screen, kAccount, SecretString(kPassword)));
    // The player starts something else before the answer is in.
    screen.begin("Başka", [](const std::shared_ptr<net::Operation>&, const LoginScreen::Progress&, int) {
        return LoginScreen::Outcome{};
    });
    ui.settle();
    peer.finish();
    EXPECT_FALSE(screen.grant);
    EXPECT_EQ(screen.stage, LoginScreen::kAccount);
}

// Keeping or forgetting the account may fail after the service accepted the
// login: the login stands, and the notice step shows why nothing was kept.
TEST(AuthenticationStepTest, AFailureToKeepTheAccountIsShownNotFatal) {
    for (const bool remember : {true, false}) {
        SCOPED_TRACE(remember ? "save" : "forget");
        GamePeer peer(sarvel(false));
        scriptAccountLogin(peer);
        peer.start();

        testing::ManualUi ui;
        ui::LoginHost host;
        host.saveAccount = [](const std::string&, const SecretString&) { throw std::runtime_error("vault locked"); };
        host.forgetAccount = [] { throw std::runtime_error("vault locked"); };
        net::LoginSettings settings = fastSettings();
        settings.authPort = peer.port();
        LoginScreen screen(ui.env(), host, settings);
        screen.rememberAccount = remember;
        screen.begin("Giriş", authenticationWork(screen, kAccount, SecretString(kPassword)));
        ui.settle();
        EXPECT_EQ(peer.finish(), "");
        ASSERT_TRUE(screen.grant);
        EXPECT_TRUE(screen.grant->open);
        EXPECT_EQ(screen.stage, LoginScreen::kNotice);
        EXPECT_EQ(screen.statusText, "You are logged in, but the details could not be saved.");
    }
}

TEST(LauncherCheckTest, AnUpdateSkipsTheServiceAndDataChecks) {
    testing::ManualUi ui;
    int prepared = 0;
    ui::LoginHost host;
    host.launcherCheck = [](const std::shared_ptr<net::Operation>&, int, const auto& bytes) {
        bytes(1, 2);
        return 1;
    };
    host.prepareGameData = [&prepared](const auto&, const auto&) { ++prepared; };
    net::LoginSettings settings = fastSettings();
    settings.versionPort = 1;  // would fail if it were reached
    LoginScreen screen(ui.env(), host, settings);
    screen.stage = LoginScreen::kLoading;
    screen.loadingScreen.emplace();
    probe(screen, 0, false);
    ui.settle();
    EXPECT_EQ(prepared, 0);
    EXPECT_EQ(screen.statusText, "Update Completed · Start to install");
    EXPECT_EQ(screen.loadingScreen->progress, 500);
}

TEST(LauncherCheckTest, ChecksTheServicePreparesTheDataAndGetsReady) {
    GamePeer versionPeer(sarvel(true));
    versionPeer.expect(0x2B).reply(sarvelVersionReply()).stallUntilClientCloses();
    versionPeer.start();
    GamePeer listPeer(sarvel(false));
    listPeer.expect(0xF5).reply(fixtures::serverListReply({server("A")}, false)).stallUntilClientCloses();
    listPeer.start();

    testing::ManualUi ui;
    ui::LoginHost host;
    host.launcherCheck = [](const std::shared_ptr<net::Operation>&, int, const auto&) { return 0; };
    host.prepareGameData = [](const auto&, const GameDataProgress& progress) {
        progress(3, 8, "items");
        progress(1, 0, "nothing");
    };
    net::LoginSettings settings = fastSettings();
    settings.versionPort = versionPeer.port();
    settings.authPort = listPeer.port();
    LoginScreen screen(ui.env(), host, settings);
    screen.stage = LoginScreen::kLoading;
    screen.loadingScreen.emplace();
    probe(screen, 0, false);
    ASSERT_TRUE(ui.runUntil([&] { return screen.statusText.rfind("Loading game data", 0) == 0; }));
    EXPECT_EQ(screen.statusText, "Loading game data · 37%");
    EXPECT_EQ(screen.loadingScreen->progress, 375);
    ui.settle();
    EXPECT_EQ(versionPeer.finish(), "");
    EXPECT_EQ(listPeer.finish(), "");
    EXPECT_TRUE(screen.launcherDone);
    EXPECT_EQ(screen.loadingScreen->progress, 1000);
    EXPECT_EQ(screen.loadingScreen->caption, "Update Completed");
    EXPECT_TRUE(ui.delayedPosts().empty());  // the PC never schedules a re-check
}

TEST(LauncherCheckTest, AnEmptyServerListIsAConnectionFailure) {
    GamePeer versionPeer(sarvel(true));
    versionPeer.expect(0x2B).reply(sarvelVersionReply()).stallUntilClientCloses();
    versionPeer.start();
    GamePeer listPeer(sarvel(false));
    listPeer.expect(0xF5).reply(fixtures::serverListReply({}, false)).stallUntilClientCloses();
    listPeer.start();

    testing::ManualUi ui;
    ui::LoginHost host;
    host.launcherCheck = [](const std::shared_ptr<net::Operation>&, int, const auto&) { return 0; };
    net::LoginSettings settings = fastSettings();
    settings.versionPort = versionPeer.port();
    settings.authPort = listPeer.port();
    LoginScreen screen(ui.env(), host, settings);
    screen.stage = LoginScreen::kLoading;
    screen.loadingScreen.emplace();
    probe(screen, 0, false);
    ui.settle();
    versionPeer.finish();
    listPeer.finish();
    EXPECT_EQ(screen.loadingScreen->mode, ui::LoadingScreen::Mode::ConnectionFailed);
    EXPECT_EQ(screen.loginLogLines.back(), "Login error (stage 0): No server available.");
}

TEST(LauncherCheckTest, OtherPlatformsCheckAgainLater) {
    testing::ManualUi ui;
    LoginScreen screen(ui.env("android"), {}, fastSettings());
    screen.stage = LoginScreen::kLoading;
    launcherReady(screen, 0, false);
    EXPECT_EQ(ui.delayedPosts(), std::vector<int>{20000});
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
    host.sessionSetup = [&setups](WorldSession&) { ++setups; };
    net::LoginSettings settings = fastSettings();
    settings.gamePort = peer.port();
    LoginScreen screen(ui.env(), host, settings);
    auto grant = grantFor();
    screen.grant = grant;
    screen.selectedServer = 0;
    screen.stage = LoginScreen::kServers;
    connectSelected(screen);
    ui.settle();

    ASSERT_TRUE(screen.worldSession);
    EXPECT_EQ(screen.worldSession->serverName(), "Vezezoz");
    EXPECT_EQ(setups, 1);
    EXPECT_FALSE(screen.grant);
    EXPECT_FALSE(grant->open);
    EXPECT_EQ(screen.selectedSlot, 1);
    EXPECT_EQ(screen.stage, LoginScreen::kSelection);
    ASSERT_TRUE(screen.operation);
    EXPECT_FALSE(screen.operation->isCancelled());
    EXPECT_EQ(screen.stagesMarked, std::vector<std::string>{"game-auth-and-character-list-ready"});
    screen.worldSession->close();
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
    LoginScreen screen(ui.env(), {}, settings);
    screen.grant = grantFor();
    screen.selectedServer = 0;
    connectSelected(screen);
    ui.settle();
    EXPECT_EQ(screen.selectedSlot, -1);
    ASSERT_TRUE(screen.worldSession);
    screen.worldSession->close();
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
    LoginScreen screen(ui.env(), {}, settings);
    screen.grant = grantFor();
    screen.selectedServer = 0;
    connectSelected(screen);
    ASSERT_TRUE(ui.runUntil([&] { return screen.takeoverNotice != nullptr; }));
    EXPECT_EQ(screen.takeoverNotice->deviceName, "Ofis PC");
    screen.takeoverNotice->answer(true);
    screen.takeoverNotice->answer(false);  // only the first answer counts
    ui.settle();
    EXPECT_FALSE(screen.takeoverNotice);
    ASSERT_TRUE(screen.worldSession);
    screen.worldSession->close();
    EXPECT_EQ(peer.finish(), "");
}

TEST(ConnectStepTest, AQuestionForAnOldOperationIsAnsweredNo) {
    testing::ManualUi ui;
    LoginScreen screen(ui.env(), {}, fastSettings());
    screen.operation = std::make_shared<net::Operation>();
    auto old = std::make_shared<net::Operation>();
    std::atomic<int> answer{-1};
    std::thread worker([&] { answer = confirmTakeover(screen, old, "PC") ? 1 : 0; });
    ASSERT_TRUE(ui.runUntil([&] { return answer.load() >= 0; }));
    worker.join();
    EXPECT_EQ(answer, 0);
    EXPECT_FALSE(screen.takeoverNotice);
}

TEST(ConnectStepTest, CancellingAnOpenQuestionAnswersNo) {
    testing::ManualUi ui;
    LoginScreen screen(ui.env(), {}, fastSettings());
    auto operation = std::make_shared<net::Operation>();
    screen.operation = operation;
    std::atomic<int> answer{-1};
    std::thread worker([&] { answer = confirmTakeover(screen, operation, "PC") ? 1 : 0; });
    ASSERT_TRUE(ui.runUntil([&] { return screen.takeoverNotice != nullptr; }));
    operation->cancel();
    worker.join();
    ui.settle();
    EXPECT_EQ(answer, 0);
    EXPECT_FALSE(screen.takeoverNotice);
}

TEST(ConnectStepTest, CancelCallbackReturnsToTheAccountForm) {
    testing::ManualUi ui;
    LoginScreen screen(ui.env(), {}, fastSettings());
    auto grant = grantFor();
    screen.grant = grant;
    screen.stage = LoginScreen::kSelection;
    screen.messageSurface.emplace();
    connectCancelled(screen);
    EXPECT_EQ(screen.stage, LoginScreen::kAccount);
    EXPECT_FALSE(screen.grant);
    EXPECT_TRUE(grant->password.empty());
    EXPECT_EQ(*screen.messageSurface, "Connection cancelled.");
}

TEST(ReturnStepTest, ReturnsToTheCharacterTheyLeft) {
    GamePeer peer(sarvel(true));
    scriptGameLogin(peer, slots("Kaan", "Ece"));
    peer.stallUntilClientCloses();
    peer.start();
    testing::ManualUi ui;
    LoginScreen screen(ui.env(), {}, fastSettings());
    auto grant = grantFor();
    returnToCharacters(screen, grant, GamePeer::host(), peer.port(), "Vezezoz 1 · kaan42", "Ece");
    ui.settle();
    ASSERT_TRUE(screen.worldSession);
    EXPECT_EQ(screen.selectedSlot, 1);
    EXPECT_EQ(screen.worldSession->rememberedLogin(), "Vezezoz 1 · kaan42") << "the label the world remembered";
    EXPECT_FALSE(grant->open);
    EXPECT_EQ(screen.stage, LoginScreen::kSelection);
    screen.worldSession->close();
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
    LoginScreen screen(ui.env(), {}, fastSettings());
    screen.stage = LoginScreen::kSelection;
    auto grant = grantFor();
    returnToCharacters(screen, grant, GamePeer::host(), peer.port(), "Vezezoz 1", "Kaan");
    ui.settle();
    EXPECT_EQ(peer.finish(), "");
    EXPECT_EQ(screen.statusText, "The previous session is still closing. Log in again in a moment.");
    EXPECT_FALSE(grant->open);
    EXPECT_FALSE(screen.worldSession);
}

TEST(ReturnStepTest, OtherFailuresWipeTheGrantAtOnce) {
    testing::ManualUi ui;
    LoginScreen screen(ui.env(), {}, fastSettings());
    auto grant = grantFor();
    returnToCharacters(screen, grant, GamePeer::host(), 1, "Vezezoz 1", "Kaan");  // nothing listens on port 1
    ui.settle();
    EXPECT_FALSE(grant->open);
    EXPECT_NE(screen.statusText.find("connect: "), std::string::npos) << screen.statusText;
}

// --- character requests and the login notice ---------------------------------

TEST(CharacterRequestTest, CreationWithoutASessionIsRefusedInPlace) {
    testing::ManualUi ui;
    LoginScreen screen(ui.env(), {}, fastSettings());
    screen.stage = LoginScreen::kCreation;
    createCharacter(screen);
    EXPECT_EQ(screen.statusText, "Waiting for the server reply…");
    ui.settle();
    EXPECT_EQ(screen.statusText, "Session closed.");
    EXPECT_EQ(screen.stage, LoginScreen::kCreation);
    EXPECT_EQ(screen.waitingMode, 0);
}

TEST(CharacterRequestTest, RefusalsAndFailures) {
    testing::ManualUi ui;
    ui::LoginHost host;
    int code = 2;
    host.createCharacter = [&code](WorldSession&, int, const ui::CharacterDraft&) {
        if (code < 0) throw ProtocolError("Read timed out", 1);
        return code;
    };
    LoginScreen screen(ui.env(), host, fastSettings());
    net::Characters none;
    screen.worldSession = std::make_shared<WorldSession>(nullptr, "Vezezoz", std::move(none), fastSettings());
    screen.draft.emplace();
    screen.stage = LoginScreen::kCreation;
    createCharacter(screen);
    ui.settle();
    EXPECT_EQ(screen.statusText, "Karakter yuvası dolu.");

    code = 0;
    createCharacter(screen);
    ui.settle();
    EXPECT_FALSE(screen.draft);
    EXPECT_EQ(screen.stage, LoginScreen::kSelection);

    code = -1;
    screen.draft.emplace();
    createCharacter(screen);
    ui.settle();
    EXPECT_EQ(screen.statusText, "Read timed out Reopen the character list to check the result.");
    EXPECT_EQ(screen.stage, LoginScreen::kAccount);
    EXPECT_FALSE(screen.worldSession);
}

TEST(CharacterRequestTest, TheAutomaticNationConfirmationSendsOnce) {
    testing::ManualUi ui;
    ui::LoginHost host;
    std::atomic<int> sent{0};
    host.sendNationChoice = [&sent](WorldSession&, int) { ++sent; };
    LoginScreen screen(ui.env(), host, fastSettings());
    net::Characters noNation;
    auto session = std::make_shared<WorldSession>(nullptr, "Vezezoz", std::move(noNation), fastSettings());
    screen.worldSession = session;
    screen.operation = std::make_shared<net::Operation>();
    screen.stage = LoginScreen::kNation;
    screen.nationPanelReady = true;
    std::atomic<bool> once{false};
    const auto operation = screen.operation;
    const int generation = screen.generation;
    autoConfirmNation(screen, 1, once, session, operation, generation);
    autoConfirmNation(screen, 1, once, session, operation, generation);
    ui.settle();
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(screen.stage, LoginScreen::kSelection);
    EXPECT_EQ(screen.selectedSlot, 0);
}

TEST(CharacterRequestTest, ANoticeOfAnotherLoginIsNotConfirmed) {
    testing::ManualUi ui;
    LoginScreen screen(ui.env(), {}, fastSettings());
    screen.stage = LoginScreen::kNotice;
    screen.grant = grantFor();
    confirmLoginNotice(screen);
    screen.grant = grantFor();  // logged in again meanwhile
    ui.settle();
    EXPECT_EQ(screen.stage, LoginScreen::kNotice);

    confirmLoginNotice(screen);
    ui.settle();
    EXPECT_EQ(screen.stage, LoginScreen::kServers);
    EXPECT_EQ(screen.loginLogLines.back(), "Login Notice confirmed");
}

TEST(CharacterRequestTest, TheNoticeLayerConfirmsOnce) {
    testing::ManualUi ui;
    LoginScreen screen(ui.env(), {}, fastSettings());
    screen.stage = LoginScreen::kNotice;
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
    EXPECT_EQ(screen.stage, LoginScreen::kServers);
    EXPECT_EQ(std::count(screen.loginLogLines.begin(), screen.loginLogLines.end(), "Login Notice confirmed"), 1);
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

TEST(WorldEntryStepTest, HandsTheSessionToThePlatform) {
    GamePeer peer(sarvel(true));
    playCharacterScreenAndWorldEntry(peer);

    testing::ManualUi ui;
    std::shared_ptr<WorldSession> started;
    std::string loginData;
    ui::LoginHost host;
    host.startWorld = [&](const std::shared_ptr<WorldSession>& session, const std::string& data) {
        started = session;
        loginData = data;
    };
    host.zoneAvailable = [](std::int32_t) { return true; };
    LoginScreen screen(ui.env(), host, fastSettings());
    screen.messageSurface.emplace();
    screen.stage = LoginScreen::kSelection;
    screen.worldSession = connectedSession(peer);
    screen.selectedSlot = 0;
    ASSERT_TRUE(enterWorld(screen, false));
    EXPECT_EQ(screen.statusText, "Preparing the character…");
    ui.settle();
    ASSERT_TRUE(started);
    EXPECT_EQ(loginData, kAccount);
    EXPECT_FALSE(screen.worldSession);
    EXPECT_EQ(*screen.messageSurface, "Loading Vezezoz…");
    EXPECT_TRUE(started->gameStarted());
    started->close();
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
        std::shared_ptr<WorldSession> started;
        ui::LoginHost host;
        host.startWorld = [&](const std::shared_ptr<WorldSession>& session, const std::string&) { started = session; };
        LoginScreen screen(ui.env(platform), host, fastSettings());
        int transitions = 0;
        screen.entryView.onTransition = [&transitions] { ++transitions; };
        screen.stage = LoginScreen::kSelection;
        screen.worldSession = connectedSession(peer);
        screen.selectedSlot = 0;
        screen.previewShown = true;
        screen.previewReady = true;
        screen.controlsReady = true;
        const int generation = screen.generation;
        selectionAction(screen, kEnter, true);
        if (platform == "pc") {
            EXPECT_EQ(screen.irisStarts.size(), 1u);
            EXPECT_EQ(screen.generation, generation + 1) << "the entry started with the iris";
            EXPECT_EQ(screen.statusText, "Preparing the character…");
        } else {
            EXPECT_TRUE(screen.irisStarts.empty());
            EXPECT_EQ(screen.generation, generation) << "nothing starts before the transition";
        }
        ui.settle();  // the frame step of other platforms starts the entry here,
        ui.settle();  // and its worker ends here
        EXPECT_EQ(transitions, platform == "pc" ? 0 : 1);
        ASSERT_TRUE(started);
        EXPECT_EQ(screen.generation, generation + 1) << "one entry only";
        started->close();
        EXPECT_EQ(peer.finish(), "");
    }
}

TEST(WorldEntryStepTest, AnUnavailableZoneReturnsToTheAccountForm) {
    GamePeer peer(sarvel(true));
    playCharacterScreenAndWorldEntry(peer);

    testing::ManualUi ui;
    ui::LoginHost host;
    host.zoneAvailable = [](std::int32_t) { return false; };
    LoginScreen screen(ui.env(), host, fastSettings());
    screen.stage = LoginScreen::kSelection;
    auto session = connectedSession(peer);
    screen.worldSession = session;
    screen.selectedSlot = 0;
    enterWorld(screen, false);
    ui.settle();
    EXPECT_EQ(screen.statusText, "Your character zone is not available yet: 21");
    EXPECT_EQ(screen.stage, LoginScreen::kAccount);
    EXPECT_FALSE(screen.worldSession);
    session->close();
    peer.finish();
}

TEST(WorldEntryStepTest, APlatformFailureKeepsTheCharacterScreen) {
    GamePeer peer(sarvel(true));
    playCharacterScreenAndWorldEntry(peer);

    testing::ManualUi ui;
    int failedHooks = 0;
    ui::LoginHost host;
    host.startWorld = [](const std::shared_ptr<WorldSession>&, const std::string&) {
        throw std::runtime_error("GL context lost");
    };
    host.startFailed = [&failedHooks] { ++failedHooks; };
    LoginScreen screen(ui.env(), host, fastSettings());
    int entryResets = 0;
    screen.entryView.onReset = [&entryResets] { ++entryResets; };
    screen.stage = LoginScreen::kSelection;
    auto session = connectedSession(peer);
    screen.worldSession = session;
    screen.selectedSlot = 0;
    enterWorld(screen, false);
    ui.settle();
    EXPECT_EQ(failedHooks, 1);
    EXPECT_EQ(entryResets, 1);
    EXPECT_EQ(screen.statusText, "GL context lost");
    EXPECT_EQ(screen.stage, LoginScreen::kSelection);
    EXPECT_EQ(screen.waitingMode, 0);
    session->close();
    peer.finish();
}

TEST(WorldEntryStepTest, NoSelectionNoEntry) {
    testing::ManualUi ui;
    LoginScreen screen(ui.env(), {}, fastSettings());
    EXPECT_FALSE(enterWorld(screen, true));
    EXPECT_EQ(screen.statusText, "Select a character first.");
}

TEST(WorldEntryStepTest, SceneHoldAnswers) {
    testing::ManualUi ui;
    LoginScreen screen(ui.env(), {}, fastSettings());
    screen.messageSurface.emplace();
    int sceneResets = 0;
    screen.sceneViewReset = [&sceneResets] { ++sceneResets; };
    int ran = 0;
    sceneHoldAnswer(screen, screen.generation, kSelectionSceneKind, false, [&ran] { ++ran; });
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(screen.loginLogLines.back(),
              "PC selection transition capture unavailable; preparing the character scene directly");
    sceneHoldAnswer(screen, screen.generation, 1, false, [&ran] { ++ran; });
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(*screen.messageSurface, "Could not prepare the scene view. Try again.");
    EXPECT_EQ(sceneResets, 1);
    EXPECT_THROW(sceneHoldAnswer(screen, screen.generation, 1, true, [] { throw std::runtime_error("x"); }),
                 std::runtime_error);
    EXPECT_FALSE(screen.heldStepRunning);
    sceneHoldAnswer(screen, screen.generation + 1, 1, true, [&ran] { ++ran; });
    EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace qv::core::login
