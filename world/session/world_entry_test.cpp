#include "world/session/world_session.h"

#include <gtest/gtest.h>

#include "protocol/login/credentials.h"
#include "testing/packets/packet_checks.h"
#include "protocol/login/login_fixtures.h"
#include "protocol/net/channel.h"
#include "protocol/net/operation.h"
#include "protocol/net/reconnect_context.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"
#include "testing/peer/game_peer.h"

namespace qv::core {
namespace {

using protocol::ProtocolError;
using protocol::Reader;
using protocol::Writer;
using testing::Bytes;
using testing::GamePeer;
namespace fixtures = testing::login;

constexpr const char* kAccount = "kaan42";

net::LoginSettings fastSettings() {
    net::LoginSettings settings;
    settings.channel.connectTimeoutMs = 2000;
    settings.channel.replyTimeoutMs = 1500;
    settings.selectionTimeoutMs = 1500;
    settings.gameStartTimeoutMs = 1500;
    settings.sideConfirmationTimeoutMs = 1500;
    return settings;
}

testing::ServerCodec::Options sarvelGameServer() {
    testing::ServerCodec::Options options;
    options.openQv = false;
    options.rc4FirstReply = true;
    return options;
}

GamePeer::Check exactly(Bytes expected) {
    return [expected = std::move(expected)](Reader& reader) {
        if (reader.bytes() != expected) throw std::runtime_error("client packet differs from the expected bytes");
    };
}

Bytes sarvelVersionReply() {
    Writer w;
    w.u8(0x2B).u8(0x00).u8(0x19).u8(0x0A);
    for (int i = 0; i < 17; ++i) w.u8(0);
    w.u16(256);
    return w.take();
}

// The game server login up to the character list: slot 0 "Kaan", slot 3 "Ece".
void scriptLogin(GamePeer& peer, std::uint8_t nation = 1) {
    peer.expect(0x2B)
        .reply(sarvelVersionReply())
        .expect(0x01)
        .reply({0x01, nation})
        .expect(0x0C)
        .reply(fixtures::characterListReply({fixtures::sampleSlot("Kaan", false), fixtures::sampleSlot("", false),
                                             fixtures::sampleSlot("", false), fixtures::sampleSlot("Ece", false)},
                                            false));
}

void scriptSideConfirmations(GamePeer& peer) {
    peer.expect(0xE9, exactly({0xE9, 0xE6, 0x0B, 0x04}))
        .reply({0xE9, 0xE6, 0x0B, 0x01, 0x04, 0x00})
        .expect(0xE9, exactly({0xE9, 0xE6, 0x0C, 0x01}))
        .reply({0xE9, 0xE6, 0x0C, 0x01, 0x01, 0x00})
        .expect(0xE9, exactly({0xE9, 0xE6, 0x0D, 0x01}))
        .reply({0xE9, 0xE6, 0x0D, 0x01, 0x01, 0x00});
}

Bytes selectionRequest(const std::string& name) {
    Writer w;
    w.u8(0x04).writeString16(kAccount).writeString16(name).u8(0x01);
    return w.take();
}

Bytes selectionAnswer(std::uint8_t result, std::uint8_t nation = 1) {
    Writer w;
    w.u8(0x04).u8(result).u16(21).u16(8155).u16(4020).u16(static_cast<std::uint16_t>(-25)).u8(nation).u8(0).u8(0);
    return w.take();
}

Bytes gameStart(std::uint8_t phase, const std::string& name) {
    Writer w;
    w.u8(0x0D).u8(phase).writeString8(name);
    return w.take();
}

std::unique_ptr<WorldSession> connect(GamePeer& peer, const net::LoginSettings& settings = fastSettings()) {
    net::AccountGrant grant;
    grant.account = kAccount;
    grant.password = SecretString("gizli");
    net::Characters result;
    net::connectGame(result, GamePeer::host(), peer.port(), grant, std::make_shared<net::Operation>(),
                     [](const std::string&) {}, false, {}, settings);
    auto channel = std::move(result.channel);
    return std::make_unique<WorldSession>(std::move(channel), "Vezezoz", std::move(result), settings);
}

struct Progress {
    std::vector<std::string> lines;
    net::LoginProgress callback() {
        return [this](const std::string& text) { lines.push_back(text); };
    }
};

TEST(WorldEntryTest, EntersTheWorldThroughEveryPhase) {
    GamePeer peer(sarvelGameServer());
    scriptLogin(peer);
    scriptSideConfirmations(peer);
    peer.expect(0x04, exactly(selectionRequest("Kaan")))
        .reply({0x13, 0x01})  // processed by the session while waiting
        .reply({0x77})        // ignored
        .reply(selectionAnswer(1))
        .expect(0x0D, exactly(gameStart(0x01, "Kaan")))
        .reply({0x07, 0x00})  // before MYINFO: processed
        .reply(fixtures::myInfoReply({}))
        .reply({0x50, 0x01})  // after MYINFO: world-entry handling
        .reply({0x0D})
        .expect(0x0D, exactly(gameStart(0x02, "Kaan")))
        .expect(0xE9, exactly({0xE9, 0xFC, 0x05, 0x01}))
        .stallUntilClientCloses();
    peer.start();

    auto session = connect(peer);
    Progress progress;
    session->enterWorld(0, progress.callback());
    EXPECT_EQ(progress.lines, (std::vector<std::string>{"Character selection pending on the server…",
                                                        "Character accepted. Loading player and world data…"}));
    const auto snapshot = session->snapshot();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->name, "Kaan");
    EXPECT_EQ(snapshot->zone, 21);
    EXPECT_EQ(snapshot->nation, 1);
    EXPECT_TRUE(snapshot->inWorld);
    EXPECT_TRUE(session->gameStarted());
    EXPECT_TRUE(session->receiving());
    EXPECT_NE(snapshot->packetCounts.find("0E:1 "), std::string::npos);

    QV_EXPECT_PROTOCOL_ERROR(session->enterWorld(0, progress.callback()),
                          "A character was already selected in this session; log in again.", 0);
    session->close();
    EXPECT_EQ(peer.finish(), "");
}

TEST(WorldEntryTest, RefusesWrongSlotsBeforeSendingAnything) {
    GamePeer peer(sarvelGameServer());
    scriptLogin(peer);
    peer.stallUntilClientCloses();
    peer.start();
    auto session = connect(peer);
    Progress progress;
    QV_EXPECT_PROTOCOL_ERROR(session->enterWorld(1, progress.callback()), "Select a used character slot.", 0);
    QV_EXPECT_PROTOCOL_ERROR(session->enterWorld(4, progress.callback()), "Select a used character slot.", 0);
    session->close();
    EXPECT_EQ(peer.finish(), "");
    EXPECT_EQ(peer.received().size(), 3u);
}

TEST(WorldEntryTest, OpenQvConnectionsCannotEnter) {
    testing::ServerCodec::Options options;
    options.openQv = true;
    GamePeer peer(options);
    Writer version;
    version.u8(0x2B).u16(1298);
    peer.expect(0x2B).reply(version.take()).expect(0x01).reply({0x01, 0x00}).stallUntilClientCloses();
    peer.start();
    net::AccountGrant grant;
    grant.account = kAccount;
    grant.password = SecretString("gizli");
    net::Characters result;
    net::connectGame(result, GamePeer::host(), peer.port(), grant, std::make_shared<net::Operation>(),
                     [](const std::string&) {}, true, {}, fastSettings());
    auto channel = std::move(result.channel);
    WorldSession session(std::move(channel), "Vezezoz", std::move(result), fastSettings());
    QV_EXPECT_PROTOCOL_ERROR(session.enterWorld(0, [](const std::string&) {}),
                          "World login in this build is ready only for the 2609/Sarvel server.", 0);
    session.close();
    EXPECT_EQ(peer.finish(), "");
}

TEST(WorldEntryTest, ItemOriginAnswers) {
    struct Case { Bytes answer; std::string text; std::int32_t code; };
    const Case cases[] = {
        {{0xE9, 0xE6, 0x0B, 0x00, 0x04, 0x02}, "The server did not accept the item origin format.",
         ProtocolError::kSessionEnded},
        {{0xE9, 0xE6, 0x0B, 0x01, 0x04, 0x01}, "Invalid item origin format reply.", 0},
        {{0xE9, 0xE6, 0x0B, 0x01, 0x04, 0x00, 0x00}, "0xE9 paketinde 1 ek byte var; bu alanlar henüz çözümlenmedi.", 0},
        {{0xE9, 0xE6, 0x0B, 0x01}, "Eksik protokol paketi.", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        GamePeer peer(sarvelGameServer());
        scriptLogin(peer);
        peer.expect(0xE9).reply(c.answer).stallUntilClientCloses();
        peer.start();
        auto session = connect(peer);
        QV_EXPECT_PROTOCOL_ERROR(session->enterWorld(0, [](const std::string&) {}), c.text, c.code);
        EXPECT_FALSE(session->characterSelected());
        session->close();
        EXPECT_EQ(peer.finish(), "");
    }
}

TEST(WorldEntryTest, FormatRefusalsEndTheSession) {
    struct Case { std::uint8_t subject; std::string text; };
    const Case cases[] = {
        {0x0C, "The server did not accept the item context format."},
        {0x0D, "The server did not accept the mail item ID format."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        GamePeer peer(sarvelGameServer());
        scriptLogin(peer);
        peer.expect(0xE9).reply({0xE9, 0xE6, 0x0B, 0x01, 0x04, 0x00});
        if (c.subject == 0x0D) peer.expect(0xE9).reply({0xE9, 0xE6, 0x0C, 0x01, 0x01, 0x00});
        peer.expect(0xE9).reply({0xE9, 0xE6, c.subject, 0x00, 0x01, 0x01}).stallUntilClientCloses();
        peer.start();
        auto session = connect(peer);
        QV_EXPECT_PROTOCOL_ERROR(session->enterWorld(0, [](const std::string&) {}), c.text, ProtocolError::kSessionEnded);
        session->close();
        EXPECT_EQ(peer.finish(), "");
    }
}

TEST(WorldEntryTest, SideConfirmationLimits) {
    {
        GamePeer peer(sarvelGameServer());
        scriptLogin(peer);
        peer.expect(0xE9);
        for (int i = 0; i < 64; ++i) peer.reply({0x31, static_cast<std::uint8_t>(i)});
        peer.stallUntilClientCloses();
        peer.start();
        auto session = connect(peer);
        QV_EXPECT_PROTOCOL_ERROR(session->enterWorld(0, [](const std::string&) {}),
                              "Too many side packets instead of the item origin confirmation.", 0);
        session->close();
        EXPECT_EQ(peer.finish(), "");
    }
    {
        net::LoginSettings settings = fastSettings();
        settings.sideConfirmationTimeoutMs = 300;
        GamePeer peer(sarvelGameServer());
        scriptLogin(peer);
        peer.expect(0xE9).stallUntilClientCloses();
        peer.start();
        auto session = connect(peer, settings);
        QV_EXPECT_PROTOCOL_ERROR(session->enterWorld(0, [](const std::string&) {}), "World login timed out.",
                              ProtocolError::kTimedOut);
        session->close();
        EXPECT_EQ(peer.finish(), "");
    }
}

TEST(WorldEntryTest, SelectionFailures) {
    struct Case { const char* label; std::function<void(GamePeer&)> script; std::string text; std::int32_t code; };
    const Case cases[] = {
        {"rejected", [](GamePeer& p) { p.reply(selectionAnswer(0)); },
         "The server rejected the character selection (code 0).", 0},
        {"no answer", [](GamePeer&) {}, "World login timed out.", ProtocolError::kTimedOut},
        {"256 others",
         [](GamePeer& p) {
             for (int i = 0; i < 256; ++i) p.reply({0x55});
         },
         "No character selection reply.", 0},
        {"session closed", [](GamePeer& p) { p.reply({0xE9, 0xF7, 0x00, 0x00}); }, "The server closed the session.",
         ProtocolError::kSessionEnded},
        {"reason", [](GamePeer& p) { p.reply({0xE9, 0xF7, 0x04, 0x00, 'B', 'a', 'n', 0xFD}); }, "Banı",
         ProtocolError::kSessionEnded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        GamePeer peer(sarvelGameServer());
        scriptLogin(peer);
        scriptSideConfirmations(peer);
        peer.expect(0x04);
        c.script(peer);
        peer.stallUntilClientCloses();
        peer.start();
        auto session = connect(peer);
        QV_EXPECT_PROTOCOL_ERROR(session->enterWorld(0, [](const std::string&) {}), c.text, c.code);
        session->close();
        EXPECT_EQ(peer.finish(), "");
    }
}

TEST(WorldEntryTest, GameStartFailures) {
    fixtures::MyInfoFields otherName;
    otherName.name = "Baska";
    fixtures::MyInfoFields otherNation;
    otherNation.nation = 2;
    struct Case { const char* label; std::function<void(GamePeer&)> script; std::string text; std::int32_t code; };
    const Case cases[] = {
        {"other name", [&](GamePeer& p) { p.reply(fixtures::myInfoReply(otherName)); },
         "The server sent a different character than selected.", 0},
        {"other nation", [&](GamePeer& p) { p.reply(fixtures::myInfoReply(otherNation)); },
         "The server sent a different character than selected.", 0},
        {"ack with bytes", [](GamePeer& p) { p.reply({0x0D, 0x01}); },
         "0x0D paketinde 1 ek byte var; bu alanlar henüz çözümlenmedi.", 0},
        {"only MYINFO", [](GamePeer& p) { p.reply(fixtures::myInfoReply({})); }, "World login timed out.",
         ProtocolError::kTimedOut},
        {"1024 without both",
         [](GamePeer& p) {
             p.reply({0x0D});
             for (int i = 0; i < 1023; ++i) p.reply({0x66});
         },
         "MYINFO and the GameStart confirmation did not arrive together.", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        GamePeer peer(sarvelGameServer());
        scriptLogin(peer);
        scriptSideConfirmations(peer);
        peer.expect(0x04).reply(selectionAnswer(1)).expect(0x0D);
        c.script(peer);
        peer.stallUntilClientCloses();
        peer.start();
        auto session = connect(peer);
        QV_EXPECT_PROTOCOL_ERROR(session->enterWorld(0, [](const std::string&) {}), c.text, c.code);
        EXPECT_FALSE(session->gameStarted());
        session->close();
        EXPECT_EQ(peer.finish(), "");
    }
}

TEST(WorldEntryTest, SessionReconnectAndTrackedFlags) {
    GamePeer peer(sarvelGameServer());
    scriptLogin(peer);
    peer.stallUntilClientCloses();
    peer.start();

    auto session = connect(peer);
    auto context = std::make_shared<net::ReconnectContext>(GamePeer::host(), peer.port(), kAccount,
                                                           SecretString("gizli"));
    session->channel().attachReconnect(context);
    EXPECT_EQ(session->sessionReconnect(), context);

    EXPECT_EQ(session->trackedFlags(0x01020304), 0u);
    session->trackedObjects().track(0x01020304, 0x80);
    EXPECT_EQ(session->trackedFlags(0x01020304), 0x80u);
    session->close();
    EXPECT_EQ(peer.finish(), "");
}

}  // namespace
}  // namespace qv::core
