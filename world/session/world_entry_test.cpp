#include "world/session/world_session.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "protocol/login/credentials.h"
#include "testing/packets/packet_checks.h"
#include "protocol/login/login_fixtures.h"
#include "protocol/net/channel.h"
#include "protocol/net/operation.h"
#include "protocol/net/receive_pump.h"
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
    auto session = std::make_unique<WorldSession>(std::move(channel), kAccount, std::move(result), settings);
    session->setServerName("Vezezoz");
    return session;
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
    WorldSession session(std::move(channel), kAccount, std::move(result), fastSettings());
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

// The world entry of "Kaan" (id 4711, zone 21) up to the world-ready packet.
void scriptWorldEntry(GamePeer& peer) {
    scriptLogin(peer);
    scriptSideConfirmations(peer);
    peer.expect(0x04, exactly(selectionRequest("Kaan")))
        .reply(selectionAnswer(1))
        .expect(0x0D, exactly(gameStart(0x01, "Kaan")))
        .reply(fixtures::myInfoReply({}))
        .reply({0x0D})
        .expect(0x0D, exactly(gameStart(0x02, "Kaan")))
        .expect(0xE9, exactly({0xE9, 0xFC, 0x05, 0x01}));
}

Bytes ownHp(std::uint16_t maximum, std::uint16_t hp) {
    Writer w;
    w.u8(0x17).u16(maximum).u16(hp);
    return w.take();
}

Bytes gateList() {
    Writer w;
    w.u8(0x4B).u8(0x01).u16(1).u16(7).writeString16("Vezezoz II").writeString16("North gate").u16(1).u16(2).u32(3);
    return w.take();
}

Bytes zoneChange(std::uint16_t zone, std::uint16_t x, std::uint16_t z, std::int16_t y) {
    Writer w;
    w.u8(0x27).u8(0x03).u16(zone).u16(0).u16(x).u16(z).u16(static_cast<std::uint16_t>(y)).u8(0).u8(0).u8(0);
    return w.take();
}

Bytes movementEcho(std::uint32_t id, std::uint16_t x, std::uint16_t z, std::uint16_t y, std::int16_t speed,
                   std::uint8_t step) {
    Writer w;
    w.u8(0x06).u32(id).u16(x).u16(z).u16(y).u16(static_cast<std::uint16_t>(speed)).u8(step);
    return w.take();
}

// Runs the pump step, as the world executor would, until `done` holds.
void pollUntil(WorldSession& session, const std::function<bool(const Snapshot&)>& done) {
    for (int step = 0; step < 200; ++step) {
        session.poll();
        const auto seen = session.snapshot();
        if (seen && done(*seen)) return;
    }
    FAIL() << "the session never reached the awaited state";
}

// A second thread reads what the UI reads while the pump runs.
class SnapshotReader {
public:
    explicit SnapshotReader(WorldSession& session)
        : thread_([this, &session] {
              std::vector<std::int32_t> event;
              // One more read after the stop was asked for, so the last
              // publication before it is always seen.
              for (bool last = false; !last;) {
                  last = stop_;
                  const auto seen = session.snapshotOr(nullptr);
                  session.isBusy();
                  session.popCombatEvent(event);
                  if (!seen) continue;
                  if (seen->packetsReceived < lastCount_) ordered_ = false;
                  lastCount_ = seen->packetsReceived;
                  if (hps_.empty() || hps_.back() != seen->hp) hps_.push_back(seen->hp);
              }
          }) {}
    std::vector<std::int32_t> finish() {
        stop_ = true;
        thread_.join();
        return hps_;
    }
    bool ordered() const { return ordered_; }

private:
    std::atomic<bool> stop_{false};
    std::vector<std::int32_t> hps_;
    std::uint32_t lastCount_ = 0;
    bool ordered_ = true;
    std::thread thread_;
};

TEST(LiveSessionTest, StaysLiveThroughTheReceiveThreadWhileAnotherThreadReadsSnapshots) {
    GamePeer peer(sarvelGameServer());
    scriptWorldEntry(peer);
    peer.reply({0xE9, 0xDC, 0x01, 0x01})
        .expect(0xE9, exactly({0xE9, 0xFB, 0x00, 0x01, 0, 0, 0, 0}))
        .expect(0xE9, exactly({0xE9, 0x98, 0x00, 0x01, 0, 0, 0, 0}))
        .expect(0xE9, exactly({0xE9, 0x97, 0x00, 0x01, 0, 0, 0, 0}))
        .reply({0xE9, 0xDC, 0x01, 0x01})   // a repeat asks for nothing
        .reply(ownHp(900, 800))
        .reply(gateList())
        .reply(zoneChange(22, 5000, 6000, 100))
        .expect(0x27, exactly({0x27, 0x01}))
        .reply({0x27, 0x02})
        .expect(0x27, exactly({0x27, 0x02}))
        .reply(ownHp(900, 700))
        .reply(movementEcho(5000, 4990, 6010, 100, 30, 1))   // someone else walking
        .expect(0x06, exactly({0x06, 0x88, 0x13, 0x70, 0x17, 0x64, 0x00, 0x1E, 0x00, 0x01, 0x88, 0x13, 0x70, 0x17,
                               0x64, 0x00}))
        .reply(movementEcho(4711, 5000, 6000, 100, 30, 1))
        // Walking backwards at -3 goes out at a third of the 4.5 limit.
        .expect(0x06, exactly({0x06, 0x88, 0x13, 0x70, 0x17, 0x64, 0x00, 0xF1, 0xFF, 0x01, 0x88, 0x13, 0x70, 0x17,
                               0x64, 0x00}))
        .expect(0x48, exactly({0x48}))
        .stallUntilClientCloses();
    peer.start();

    auto session = connect(peer);
    session->enterWorld(0, [](const std::string&) {});
    SnapshotReader reader(*session);

    pollUntil(*session, [](const Snapshot& s) { return s.zone == 22 && s.hp == 800; });
    EXPECT_TRUE(session->deviceVerified());
    {
        std::lock_guard lock(session->zoneMutex);
        ASSERT_EQ(session->zoneTransfer.published->revision, 1);
        EXPECT_EQ(session->zoneTransfer.published->gates.size(), 0u);   // the zone change emptied the list
        EXPECT_EQ(session->zoneTransfer.loadPhase, ZoneTransfer::kLoading);
    }
    auto placed = session->snapshot();
    EXPECT_FLOAT_EQ(placed->x, 500.0f);
    EXPECT_FLOAT_EQ(placed->z, 600.0f);
    EXPECT_FLOAT_EQ(placed->y, 10.0f);

    std::int32_t counter = 0;
    {
        std::lock_guard lock(session->zoneMutex);
        counter = session->zoneTransfer.zoneChanges;
    }
    session->zoneLoaded(counter);
    pollUntil(*session, [&](const Snapshot& s) { return s.hp == 700 && session->loadPhase() == 0; });

    const auto before = session->snapshot();
    const float move[6] = {500.0f, 600.0f, 10.0f, 3.0f, 1.0f, static_cast<float>(before->positionRevision)};
    session->move(move);
    pollUntil(*session, [&](const Snapshot& s) { return s.moveRevision == before->moveRevision + 1; });
    const auto echoed = session->snapshot();
    EXPECT_EQ(echoed->positionRevision, before->positionRevision);   // the echo matched the move sent
    EXPECT_EQ(echoed->sessionCounter, 1u);

    const float backwards[6] = {500.0f, 600.0f, 10.0f, -3.0f, 1.0f, static_cast<float>(echoed->positionRevision)};
    session->move(backwards);
    session->townReturn();
    // The reader saw the values advance, never go back: each HP it saw comes
    // later in the order the server sent them than the one before.
    const std::vector<std::int32_t> hps = reader.finish();
    EXPECT_TRUE(reader.ordered());
    ASSERT_FALSE(hps.empty());
    EXPECT_EQ(hps.back(), 700);
    const std::vector<std::int32_t> sent{hps.front(), 800, 700};
    auto at = sent.begin();
    for (const std::int32_t hp : hps) {
        at = std::find(at, sent.end(), hp);
        EXPECT_NE(at, sent.end()) << hp;
    }

    session->close();
    EXPECT_FALSE(session->receiving());
    EXPECT_EQ(peer.finish(), "");
}

std::string md5HexOf(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        const unsigned char byte = digest[i];
        out.push_back(hex[byte >> 4]);
        out.push_back(hex[byte & 15]);
    }
    return out;
}

TEST(LiveSessionTest, TheDeviceQuestionIsAnsweredWithTheDigestThePeerRecomputes) {
    GamePeer peer(sarvelGameServer());
    scriptWorldEntry(peer);
    std::string seenDigest;
    std::uint64_t seenStamp = 0;
    peer.reply({0xE9, 0xA6, 0x01, 0x00})   // four bytes: not the question
        .reply({0xE9, 0xA6, 0x01})
        .expect(0xE9,
                [&](Reader& answer) {
                    if (answer.u8() != 0xA6) throw std::runtime_error("not the device answer");
                    const std::uint64_t stamp = answer.u64();
                    if (answer.u64() != stamp) throw std::runtime_error("stamps differ");
                    const std::string digest = answer.text(32);
                    if (answer.u8() != 0 || answer.u64() != stamp) throw std::runtime_error("bad tail");
                    answer.expectEnd();
                    const auto& prefix = protocol::defaultCipherSettings().devicePrefix;
                    const std::string text = std::string(prefix.begin(), prefix.end()) + std::to_string(stamp) + "0" +
                                             "KAAN42";
                    if (digest != md5HexOf(text)) throw std::runtime_error("digest differs");
                    seenDigest = digest;
                    seenStamp = stamp;
                })
        .reply({0xE9, 0xDC, 0x01, 0x00})
        .stallUntilClientCloses();
    peer.start();
    auto session = connect(peer);
    session->enterWorld(0, [](const std::string&) {});
    try {
        for (int step = 0; step < 50; ++step) session->poll();
        ADD_FAILURE() << "the refused verification did not end the session";
    } catch (const ProtocolError& error) {
        EXPECT_STREQ(error.what(), "Mobile device verification rejected.");
        EXPECT_EQ(error.code, ProtocolError::kSessionEnded);
    }
    session->close();
    EXPECT_EQ(peer.finish(), "");
    EXPECT_EQ(seenDigest.size(), 32u);
    EXPECT_GT(seenStamp, 0u);
}

// Waits, in small steps, until the receive thread has queued `count`
// packets; false when it never does.
bool awaitQueued(const WorldSession& session, std::size_t count) {
    for (int step = 0; step < 1000; ++step) {
        if (session.queuedPackets() >= count) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

TEST(LiveSessionTest, TheReceiveQueueHolds1024PacketsAndThe1025thWaitsForATake) {
    GamePeer peer(sarvelGameServer());
    scriptWorldEntry(peer);
    peer.step([](testing::PeerConnection& connection) {
            connection.sendPacket({0x2D, 0x00});
            connection.sendPacket({0x2D, 0x00});
            connection.sendPacket(gateList());
            for (int i = 0; i < 1030; ++i) connection.sendPacket({0x13, 0x01});
        })
        .stallUntilClientCloses();
    peer.start();
    auto session = connect(peer);
    session->enterWorld(0, [](const std::string&) {});
    ASSERT_TRUE(awaitQueued(*session, net::ReceivePump::kMaxPackets));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(session->queuedPackets(), net::ReceivePump::kMaxPackets);

    for (int i = 0; i < 3; ++i) session->poll();
    EXPECT_TRUE(awaitQueued(*session, net::ReceivePump::kMaxPackets));
    const auto counted = session->snapshot();
    EXPECT_NE(counted->packetCounts.find(" 2D:2 4B:1 "), std::string::npos) << counted->packetCounts;
    session->close();
    EXPECT_EQ(peer.finish(), "");
}

TEST(LiveSessionTest, ClosingJoinsAReceiveThreadThatWaitsForData) {
    GamePeer peer(sarvelGameServer());
    scriptWorldEntry(peer);
    peer.stallUntilClientCloses();
    peer.start();
    auto session = connect(peer);
    session->enterWorld(0, [](const std::string&) {});
    EXPECT_TRUE(session->receiving());
    session.reset();   // closes, stops and joins
    EXPECT_EQ(peer.finish(), "");
}

}  // namespace
}  // namespace qv::core
