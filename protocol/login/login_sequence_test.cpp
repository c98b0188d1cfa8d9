#include "protocol/login/login_sequence.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "protocol/login/credentials.h"
#include "testing/packets/packet_checks.h"
#include "protocol/login/legacy_password.h"
#include "protocol/login/login_fixtures.h"
#include "protocol/net/channel.h"
#include "protocol/net/operation.h"
#include "protocol/net/reconnect_context.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"
#include "testing/peer/game_peer.h"

namespace qv::core::net {
namespace {

using protocol::ProtocolError;
using protocol::Reader;
using protocol::Writer;
using testing::Bytes;
using testing::GamePeer;
using testing::ServerCodec;
namespace fixtures = testing::login;

constexpr const char* kAccount = "kaan42";
constexpr const char* kPassword = "gizli sifre";

LoginSettings fastSettings() {
    LoginSettings settings;
    settings.channel.connectTimeoutMs = 2000;
    settings.channel.replyTimeoutMs = 1500;
    settings.selectionTimeoutMs = 1500;
    settings.gameStartTimeoutMs = 1500;
    settings.sideConfirmationTimeoutMs = 1500;
    return settings;
}

ServerCodec::Options accountServer(bool openQv) {
    ServerCodec::Options options;
    options.openQv = openQv;
    return options;
}

ServerCodec::Options gameServer(bool openQv) {
    ServerCodec::Options options;
    options.openQv = openQv;
    options.rc4FirstReply = !openQv;
    return options;
}

// A peer check that the client packet is exactly these bytes.
GamePeer::Check exactly(Bytes expected) {
    return [expected = std::move(expected)](Reader& reader) {
        if (reader.bytes() != expected) throw std::runtime_error("client packet differs from the expected bytes");
    };
}

Bytes credentialPacket(std::uint8_t opcode, const std::string& password) {
    return protocol::buildCredentialPacket(opcode, kAccount, password);
}

Bytes accountReply(bool openQv, std::uint8_t result) {
    return openQv ? Bytes{0xF3, result} : Bytes{0xF3, 0x00, 0x00, result};
}

protocol::Server server(const std::string& address) {
    protocol::Server s;
    s.address = address;
    s.name = "Vezezoz";
    return s;
}

struct ProgressLog {
    std::vector<std::string> lines;
    LoginProgress callback() {
        return [this](const std::string& text) { lines.push_back(text); };
    }
};

std::shared_ptr<AccountGrant> runAuthenticate(GamePeer& peer, bool openQv, bool acceptAlreadyInGame = false,
                                              const std::string& password = kPassword, ProgressLog* log = nullptr,
                                              std::shared_ptr<Operation> operation = std::make_shared<Operation>()) {
    ProgressLog local;
    ProgressLog& progress = log ? *log : local;
    return authenticate(GamePeer::host(), peer.port(), kAccount, password, operation, progress.callback(), openQv,
                        acceptAlreadyInGame, fastSettings());
}

void scriptSarvelAccountStart(GamePeer& peer) {
    peer.expect(0xF5, exactly({0xF5, 0x01, 0x00}))
        .reply(fixtures::serverListReply({server("10.0.0.1"), server("game.two")}, false))
        .expect(0xF2, exactly({0xF2}))
        .reply({0xF2, 0, 0, 0, 0, 0, 0, 0, 0});
}

TEST(AuthenticateTest, OpenQvLogsInAndReturnsTheServerList) {
    GamePeer peer(accountServer(true));
    peer.expect(0xF5, exactly({0xF5}))
        .reply(fixtures::serverListReply({server("10.0.0.1")}, true))
        .expect(0xF3, exactly(credentialPacket(0xF3, kPassword)))
        .reply(accountReply(true, 1))
        .stallUntilClientCloses();
    peer.start();
    ProgressLog progress;
    const auto grant = runAuthenticate(peer, true, false, kPassword, &progress);
    EXPECT_EQ(peer.finish(), "");
    EXPECT_EQ(grant->account, kAccount);
    ASSERT_EQ(grant->servers.size(), 1u);
    EXPECT_EQ(grant->servers[0].address, "10.0.0.1");
    EXPECT_TRUE(grant->notice.boxes.empty());
    EXPECT_EQ(grant->password.view(), kPassword);
    EXPECT_TRUE(grant->open);
    EXPECT_EQ(progress.lines, std::vector<std::string>{"Hesabın doğrulanıyor…"});
}

TEST(AuthenticateTest, SarvelAsksTheCipherAndFetchesTheNotice) {
    GamePeer peer(accountServer(false));
    scriptSarvelAccountStart(peer);
    peer.expect(0xE1, exactly(credentialPacket(0xE1, kPassword)))
        .reply(accountReply(false, 1))
        .expect(0xF6, exactly({0xF6}))
        .reply(fixtures::loginNoticeReply("Duyuru", std::string("Bakım", 6) + std::string("#\0\n", 3) + "Yarın#"))
        .stallUntilClientCloses();
    peer.start();
    ProgressLog progress;
    const auto grant = runAuthenticate(peer, false, false, kPassword, &progress);
    EXPECT_EQ(peer.finish(), "");
    EXPECT_EQ(grant->servers.size(), 2u);
    EXPECT_EQ(grant->notice.title, "Duyuru");
    ASSERT_EQ(grant->notice.boxes.size(), 1u);
    EXPECT_EQ(grant->notice.boxes[0].boxText, "Yarın");
    EXPECT_EQ(progress.lines, (std::vector<std::string>{"Hesabın doğrulanıyor…", "Sunucu duyurusu alınıyor…"}));
}

TEST(AuthenticateTest, SarvelRetriesOnceWithTheLegacyPassword) {
    const std::string legacy = protocol::encodeLegacyPassword("abcd1234");
    GamePeer peer(accountServer(false));
    scriptSarvelAccountStart(peer);
    peer.expect(0xE1, exactly(credentialPacket(0xE1, "abcd1234")))
        .reply(accountReply(false, 3))
        .expect(0xE1, exactly(credentialPacket(0xE1, legacy)))
        .reply(accountReply(false, 1))
        .expect(0xF6)
        .reply(fixtures::loginNoticeReply("T", "<empty>"))
        .stallUntilClientCloses();
    peer.start();
    const auto grant = runAuthenticate(peer, false, false, "abcd1234");
    EXPECT_EQ(peer.finish(), "");
    EXPECT_EQ(grant->password.view(), legacy);
}

TEST(AuthenticateTest, RefusedLoginsNameTheResult) {
    struct Case { bool openQv; std::uint8_t result; bool acceptInGame; std::string text; };
    const Case cases[] = {
        {true, 2, false, "Game account not found."},
        {true, 3, false, "Invalid game password."},
        {true, 4, false, "The account is banned."},
        {true, 5, true, "The account is already in game. Close the PC session and try again."},
        {false, 5, false, "The account is already in game. Close the PC session and try again."},
        {true, 15, false, "The account needs the agreement accepted; finish it in the PC client."},
        {true, 9, false, "The login server rejected the login (code 9)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        GamePeer peer(accountServer(c.openQv));
        if (c.openQv) {
            peer.expect(0xF5).reply(fixtures::serverListReply({server("h")}, true));
        } else {
            scriptSarvelAccountStart(peer);
        }
        peer.expect(c.openQv ? 0xF3 : 0xE1).reply(accountReply(c.openQv, c.result)).stallUntilClientCloses();
        peer.start();
        QV_EXPECT_PROTOCOL_ERROR(runAuthenticate(peer, c.openQv, c.acceptInGame), c.text, 0);
        EXPECT_EQ(peer.finish(), "");
    }
}

TEST(AuthenticateTest, SarvelAcceptsAnAccountAlreadyInGameWhenAsked) {
    GamePeer peer(accountServer(false));
    scriptSarvelAccountStart(peer);
    peer.expect(0xE1).reply(accountReply(false, 5)).expect(0xF6).reply(fixtures::loginNoticeReply("T", "<empty>"));
    peer.stallUntilClientCloses();
    peer.start();
    EXPECT_NO_THROW(runAuthenticate(peer, false, true));
    EXPECT_EQ(peer.finish(), "");
}

TEST(AuthenticateTest, SarvelRefusesADifferentCipherKey) {
    GamePeer peer(accountServer(false));
    peer.expect(0xF5).reply(fixtures::serverListReply({}, false)).expect(0xF2).reply({0xF2, 0, 0, 0, 0, 0, 0, 0, 1});
    peer.stallUntilClientCloses();
    peer.start();
    QV_EXPECT_PROTOCOL_ERROR(runAuthenticate(peer, false), "The login server asks for a different encryption key.", 0);
    EXPECT_EQ(peer.finish(), "");
}

TEST(AuthenticateTest, TransportFailuresKeepTheirCodes) {
    {
        GamePeer peer(accountServer(true));
        peer.expect(0xF5).stallUntilClientCloses();
        peer.start();
        QV_EXPECT_PROTOCOL_ERROR(runAuthenticate(peer, true), "Read timed out", ProtocolError::kTimedOut);
        EXPECT_EQ(peer.finish(), "");
    }
    {
        GamePeer peer(accountServer(true));
        peer.expect(0xF5).closeConnection();
        peer.start();
        QV_EXPECT_PROTOCOL_ERROR(runAuthenticate(peer, true), "The server closed the connection.",
                              ProtocolError::kPeerClosed);
        EXPECT_EQ(peer.finish(), "");
    }
    {
        GamePeer peer(accountServer(true));
        peer.expect(0xF5).replyRaw({0xAA, 0x56}).stallUntilClientCloses();
        peer.start();
        QV_EXPECT_PROTOCOL_ERROR(runAuthenticate(peer, true), "QV packet header mismatch.", 0);
        EXPECT_EQ(peer.finish(), "");
    }
    {
        GamePeer peer(accountServer(true));
        peer.expect(0xF5).replyTruncated(fixtures::serverListReply({server("h")}, true), 6).stallUntilClientCloses();
        peer.start();
        QV_EXPECT_PROTOCOL_ERROR(runAuthenticate(peer, true), "Read timed out", ProtocolError::kTimedOut);
        EXPECT_EQ(peer.finish(), "");
    }
}

TEST(AuthenticateTest, BadCredentialsNeverReachTheNetworkNorTheErrorText) {
    const std::string secret = "şifre";  // not ASCII
    auto operation = std::make_shared<Operation>();
    ProgressLog progress;
    try {
        authenticate("127.0.0.1", 1, kAccount, secret, operation, progress.callback(), true, false, fastSettings());
        ADD_FAILURE() << "accepted a non-ASCII password";
    } catch (const ProtocolError& e) {
        EXPECT_STREQ(e.what(), "This 1298 login supports ASCII passwords only.");
        EXPECT_EQ(std::string(e.what()).find(secret), std::string::npos);
    }
    QV_EXPECT_PROTOCOL_ERROR(authenticate("127.0.0.1", 1, "kaan_42", "x", operation, progress.callback(), true, false,
                                       fastSettings()),
                          "The account must be 1–20 letters/digits and the password 1–28 characters.", 0);
    QV_EXPECT_PROTOCOL_ERROR(authenticate("127.0.0.1", 1, kAccount, std::string(29, 'x'), operation, progress.callback(),
                                       true, false, fastSettings()),
                          "The account must be 1–20 letters/digits and the password 1–28 characters.", 0);
    EXPECT_THROW(authenticate("127.0.0.1", 1, kAccount, "x", operation, LoginProgress{}, true, false, fastSettings()),
                 std::bad_function_call);
}

TEST(AuthenticateTest, CancellingEndsABlockedWait) {
    GamePeer peer(accountServer(true));
    peer.expect(0xF5).stallUntilClientCloses();
    peer.start();
    auto operation = std::make_shared<Operation>();
    std::thread canceller([operation] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        operation->cancel();
    });
    LoginSettings settings = fastSettings();
    settings.channel.replyTimeoutMs = 10000;
    try {
        ProgressLog progress;
        authenticate(GamePeer::host(), peer.port(), kAccount, kPassword, operation, progress.callback(), true, false,
                     settings);
        ADD_FAILURE() << "no failure after cancel";
    } catch (const ProtocolError& e) {
        // A blocked poll ends with the closed socket; the next check says "Cancelled.".
        EXPECT_TRUE(e.code == 0 || e.code == ProtocolError::kSocketFailure) << e.what();
    }
    canceller.join();
    EXPECT_EQ(peer.finish(), "");
}

// --- game server -----------------------------------------------------------

Bytes sarvelVersionReply(std::uint16_t version) {
    Writer w;
    w.u8(0x2B).u8(0x00).u8(0x19).u8(0x0A);
    for (int i = 0; i < 17; ++i) w.u8(0);
    w.u16(version);
    return w.take();
}

std::shared_ptr<AccountGrant> grantFor(const std::string& password = kPassword) {
    auto grant = std::make_shared<AccountGrant>();
    grant->account = kAccount;
    grant->password = SecretString(password);
    return grant;
}

Bytes gameLogin(const std::string& password = kPassword) { return credentialPacket(0x01, password); }

Bytes gameLoginWithTrailer(std::uint8_t mode, std::uint32_t number) {
    Bytes packet = gameLogin();
    Writer w;
    w.u8(0x5A).u8(0x52).u8(0x01).u8(mode).u32(number);
    packet.insert(packet.end(), w.data().begin(), w.data().end());
    return packet;
}

Bytes takeoverQuestion(std::uint32_t number, const std::string& device) {
    Writer w;
    w.u8(0x01).u8(0xFE).u8(0x01).u32(number).writeString16(device);
    return w.take();
}

std::vector<protocol::CharacterSlot> sarvelSlots() {
    return {fixtures::sampleSlot("Kaan", false), fixtures::sampleSlot("", false), fixtures::sampleSlot("", false),
            fixtures::sampleSlot("Ece", false)};
}

void runConnect(Characters& result, GamePeer& peer, AccountGrant& grant, bool openQv,
                const ConfirmTakeover& confirm = {}) {
    ProgressLog progress;
    connectGame(result, GamePeer::host(), peer.port(), grant, std::make_shared<Operation>(), progress.callback(),
                openQv, confirm, fastSettings());
}

TEST(ConnectGameTest, SarvelLogsInAndReadsTheCharacterList) {
    GamePeer peer(gameServer(false));
    peer.expect(0x2B, exactly({0x2B, 0x4C, 0x51, 0x01, 0x00}))
        .reply(sarvelVersionReply(256))
        .expect(0x01, exactly(gameLogin()))
        // a reconnect token announced before the login result
        .reply({0xE9, 0xED, 0x03, 0x02, 0x00, 0xAB, 0xCD})
        .reply({0x01, 0x01})
        .expect(0x0C, exactly({0x0C, 0x01}))
        .reply(fixtures::characterListReply(sarvelSlots(), false))
        .stallUntilClientCloses();
    peer.start();
    auto grant = grantFor();
    Characters result;
    ProgressLog progress;
    connectGame(result, GamePeer::host(), peer.port(), *grant, std::make_shared<Operation>(), progress.callback(),
                false, {}, fastSettings());
    EXPECT_EQ(progress.lines, std::vector<std::string>{"Karakterlerin hazırlanıyor…"});
    ASSERT_TRUE(result.channel);
    EXPECT_EQ(result.account, kAccount);
    EXPECT_EQ(result.nation, 1);
    ASSERT_EQ(result.slots.size(), 4u);
    EXPECT_EQ(result.slots[3].name, "Ece");
    ASSERT_TRUE(result.channel->reconnect());
    EXPECT_EQ(result.channel->reconnect()->token(), (Bytes{0xAB, 0xCD}));
    result.channel->close();
    EXPECT_EQ(peer.finish(), "");
}

TEST(ConnectGameTest, OpenQvKeySwitchesTheCipherOn) {
    constexpr std::uint64_t kKey = 0x0102030405060708ull;
    GamePeer peer(gameServer(true));
    Writer version;
    version.u8(0x2B).u16(1298).u64(kKey);
    peer.expect(0x2B, exactly({0x2B}))
        .reply(version.take())
        .enableCipher(kKey)
        .expect(0x01, exactly(gameLogin()))
        .reply({0x01, 0x02})
        .expect(0x0C, exactly({0x0C}))
        .reply(fixtures::characterListReply(std::vector<protocol::CharacterSlot>(3, fixtures::sampleSlot("A", true)), true))
        .stallUntilClientCloses();
    peer.start();
    auto grant = grantFor();
    Characters result;
    runConnect(result, peer, *grant, true);
    ASSERT_TRUE(result.channel);
    EXPECT_TRUE(result.channel->cipherOn());
    EXPECT_EQ(result.nation, 2);
    EXPECT_EQ(result.slots.size(), 3u);
    EXPECT_FALSE(result.channel->reconnect());
    result.channel->close();
    EXPECT_EQ(peer.finish(), "");
}

TEST(ConnectGameTest, ResultZeroAsksForNoCharacterList) {
    GamePeer peer(gameServer(true));
    Writer version;
    version.u8(0x2B).u16(1298);
    peer.expect(0x2B).reply(version.take()).expect(0x01).reply({0x01, 0x00}).stallUntilClientCloses();
    peer.start();
    auto grant = grantFor();
    Characters result;
    runConnect(result, peer, *grant, true);
    ASSERT_TRUE(result.channel);
    EXPECT_FALSE(result.channel->cipherOn());
    EXPECT_EQ(result.nation, 0);
    EXPECT_TRUE(result.slots.empty());
    result.channel->close();
    EXPECT_EQ(peer.finish(), "");
    EXPECT_EQ(peer.received().size(), 2u);
}

TEST(ConnectGameTest, VersionAnswersThatDoNotFit) {
    const std::string sarvelMismatch =
        "The Sarvel version answer does not match the supported server. Account info was not sent.";
    Writer v1297;
    v1297.u8(0x2B).u16(1297);
    Writer shortKey;
    shortKey.u8(0x2B).u16(1298).u32(7);
    Bytes badHead = sarvelVersionReply(256);
    badHead[2] = 0x18;
    Bytes nonZero = sarvelVersionReply(256);
    nonZero[10] = 1;
    Bytes tooLong = sarvelVersionReply(256);
    tooLong.push_back(0);
    struct Case { bool openQv; Bytes reply; std::string text; bool takeover; };
    const Case cases[] = {
        {true, v1297.take(), "Server version 1297; this build is for OpenQV 1298. Account info was not sent.", false},
        {true, shortKey.take(), "Version/key packet mismatch. Account info was not sent.", false},
        {false, badHead, sarvelMismatch, false},
        {false, tooLong, sarvelMismatch, false},
        {false, nonZero, "Oyun sunucusunun sürüm yanıtı geçersiz.", false},
        {false, sarvelVersionReply(257),
         "LumoraQV sürümü uyuşmuyor. Yeni istemciyi https://www.lumoraqv.com/indir adresinden indirin.", false},
        {false, sarvelVersionReply(256),
         "LumoraQV sürümü uyuşmuyor. Yeni istemciyi https://www.lumoraqv.com/indir adresinden indirin.", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        GamePeer peer(gameServer(c.openQv));
        peer.expect(0x2B).reply(c.reply).stallUntilClientCloses();
        peer.start();
        auto grant = grantFor();
        Characters result;
        const ConfirmTakeover confirm = c.takeover ? ConfirmTakeover([](const std::string&) { return true; })
                                                   : ConfirmTakeover{};
        QV_EXPECT_PROTOCOL_ERROR(runConnect(result, peer, *grant, c.openQv, confirm), c.text, 0);
        EXPECT_FALSE(result.channel);
        EXPECT_EQ(peer.finish(), "");
        // Nothing of the account went out.
        EXPECT_EQ(peer.received().size(), 1u);
    }
}

TEST(ConnectGameTest, TakeoverQuestionsAreAnsweredWithTheirNumber) {
    GamePeer peer(gameServer(false));
    peer.expect(0x2B, exactly({0x2B, 0x4C, 0x51, 0x01, 0x01}))
        .reply(sarvelVersionReply(257))
        .expect(0x01, exactly(gameLoginWithTrailer(1, 0)))
        .reply(takeoverQuestion(0x11223344, "Ofis PC \xDD"))
        .expect(0x01, exactly(gameLoginWithTrailer(2, 0x11223344)))
        .reply({0x01, 0x01})
        .expect(0x0C)
        .reply(fixtures::characterListReply(sarvelSlots(), false))
        .stallUntilClientCloses();
    peer.start();
    auto grant = grantFor();
    Characters result;
    std::vector<std::string> asked;
    runConnect(result, peer, *grant, false, [&](const std::string& device) {
        asked.push_back(device);
        return true;
    });
    EXPECT_EQ(asked, std::vector<std::string>{"Ofis PC İ"});
    ASSERT_TRUE(result.channel);
    result.channel->close();
    EXPECT_EQ(peer.finish(), "");
}

TEST(ConnectGameTest, TakeoverEndsAfterThreeQuestionsOrARefusal) {
    {
        GamePeer peer(gameServer(false));
        peer.expect(0x2B).reply(sarvelVersionReply(257));
        for (std::uint32_t n = 1; n <= 4; ++n) peer.expect(0x01).reply(takeoverQuestion(n, "PC"));
        peer.stallUntilClientCloses();
        peer.start();
        auto grant = grantFor();
        Characters result;
        int questions = 0;
        QV_EXPECT_PROTOCOL_ERROR(runConnect(result, peer, *grant, false, [&](const std::string&) { return ++questions > 0; }),
                              "The session confirmation changed. Log in again.", 0);
        EXPECT_EQ(questions, 3);
        EXPECT_EQ(peer.finish(), "");
    }
    {
        GamePeer peer(gameServer(false));
        peer.expect(0x2B).reply(sarvelVersionReply(257)).expect(0x01).reply(takeoverQuestion(9, "PC"));
        peer.stallUntilClientCloses();
        peer.start();
        auto grant = grantFor();
        Characters result;
        QV_EXPECT_PROTOCOL_ERROR(runConnect(result, peer, *grant, false, [](const std::string&) { return false; }),
                              "Login cancelled. The other device stays connected.", 0);
        EXPECT_EQ(peer.finish(), "");
    }
    {
        GamePeer peer(gameServer(false));
        peer.expect(0x2B).reply(sarvelVersionReply(256)).expect(0x01).reply(takeoverQuestion(9, "PC"));
        peer.stallUntilClientCloses();
        peer.start();
        auto grant = grantFor();
        Characters result;
        QV_EXPECT_PROTOCOL_ERROR(runConnect(result, peer, *grant, false), "The session confirmation changed. Log in again.", 0);
        EXPECT_EQ(peer.finish(), "");
    }
}

TEST(ConnectGameTest, RefusedAccountLogins) {
    struct Case { bool openQv; Bytes reply; std::string text; std::int32_t code; };
    const Case cases[] = {
        {false, {0x01, 0x04}, "Oyunumuz Bakım Modundadır.", ProtocolError::kMaintenance},
        {false, {0x01, 0x03}, "The game server rejected the account login.", 0},
        {true, {0x01, 0x07}, "The game server rejected the account login.", 0},
        {true, {0x01, 0x01, 0x00}, "0x01 paketinde 1 ek byte var; bu alanlar henüz çözümlenmedi.", 0},
        {false, {0x01, 0xFE, 0x01, 0, 0, 0, 0, 0, 0}, "The session confirmation changed. Log in again.", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        GamePeer peer(gameServer(c.openQv));
        Writer version;
        version.u8(0x2B).u16(1298);
        peer.expect(0x2B).reply(c.openQv ? version.take() : sarvelVersionReply(256)).expect(0x01).reply(c.reply);
        peer.stallUntilClientCloses();
        peer.start();
        auto grant = grantFor();
        Characters result;
        QV_EXPECT_PROTOCOL_ERROR(runConnect(result, peer, *grant, c.openQv), c.text, c.code);
        EXPECT_FALSE(result.channel);
        EXPECT_EQ(peer.finish(), "");
    }
}

TEST(ConnectGameTest, AWipedGrantLogsNoOneIn) {
    GamePeer peer(gameServer(false));
    peer.expect(0x2B).reply(sarvelVersionReply(256)).stallUntilClientCloses();
    peer.start();
    auto grant = grantFor();
    grant->wipe();
    EXPECT_TRUE(grant->password.empty());
    Characters result;
    QV_EXPECT_PROTOCOL_ERROR(runConnect(result, peer, *grant, false), "The account session closed. Log in again.", 0);
    EXPECT_EQ(peer.finish(), "");
}

TEST(ConnectGameTest, UnreachableServerFailsWithASocketCode) {
    auto grant = grantFor();
    Characters result;
    ProgressLog progress;
    try {
        // Port 1 on loopback: nothing listens there.
        connectGame(result, "127.0.0.1", 1, *grant, std::make_shared<Operation>(), progress.callback(), false, {},
                    fastSettings());
        ADD_FAILURE() << "connected to nothing";
    } catch (const ProtocolError& e) {
        EXPECT_EQ(e.code, ProtocolError::kSocketFailure) << e.what();
    }
}

}  // namespace
}  // namespace qv::core::net
