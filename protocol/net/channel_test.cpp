#include "protocol/net/channel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include "core/diag/clock.h"
#include "core/errors/protocol_error.h"
#include "core/errors/protocol_error_test_support.h"
#include "protocol/net/operation.h"
#include "protocol/wire/writer.h"
#include "testing/peer/game_peer.h"

namespace qv::core::net {
namespace {

using protocol::ProtocolError;
using protocol::failureOf;
using qv::testing::Bytes;
using qv::testing::GamePeer;
using qv::testing::ServerCodec;
using namespace std::chrono_literals;

constexpr std::uint64_t kSessionKey = 0x0BADC0DE12345678ull;

ChannelSettings quickSettings() {
    ChannelSettings settings;
    settings.connectTimeoutMs = 2000;
    settings.replyTimeoutMs = 300;
    return settings;
}

ServerCodec::Options sarvel(bool rc4FirstReply) {
    ServerCodec::Options options;
    options.openQv = false;
    options.rc4FirstReply = rc4FirstReply;
    return options;
}

std::unique_ptr<Channel> connect(const GamePeer& peer, bool openQv = true, bool rc4FirstReply = false,
                                 std::shared_ptr<Operation> operation = std::make_shared<Operation>()) {
    return std::make_unique<Channel>(GamePeer::host(), peer.port(), std::move(operation), openQv ? 1 : 0,
                                     rc4FirstReply, quickSettings());
}

std::int64_t in(std::int64_t ms) {
    return steadyMillis() + ms;
}

Bytes packetOf(std::uint8_t opcode, std::size_t size, std::uint8_t fill = 0x11) {
    Bytes payload(size, fill);
    payload[0] = opcode;
    return payload;
}

// A channel whose peer only holds the line, for feeding bytes by hand.
struct IdleChannel {
    GamePeer peer;
    std::unique_ptr<Channel> channel;
    explicit IdleChannel(bool openQv = true) {
        peer.stallUntilClientCloses(10000);
        peer.start();
        channel = connect(peer, openQv);
    }
    void feed(const Bytes& bytes) { channel->appendReceived(bytes.data(), bytes.size()); }
};

TEST(ChannelFraming, CutsFramesAndRefusesBrokenOnes) {
    struct Case {
        Bytes bytes;
        const char* error;  // nullptr: no frame yet
    };
    const Case cases[] = {
        {{0xAA}, nullptr},
        {{0xAA, 0x55, 0x02}, nullptr},
        {{0xAA, 0x55, 0x00, 0x00}, "Invalid packet size."},
        {{0xAA, 0x56}, "QV packet header mismatch."},
        {{0x00}, "QV packet header mismatch."},
        {{0xAA, 0x55, 0x01, 0x00, 0x2B}, nullptr},
        {{0xAA, 0x55, 0x01, 0x00, 0x2B, 0x55}, nullptr},
        {{0xAA, 0x55, 0x01, 0x00, 0x2B, 0x56}, "QV packet end mismatch."},
        {{0xAA, 0x55, 0x01, 0x00, 0x2B, 0x55, 0xAB}, "QV packet end mismatch."},
        {{0xAA, 0x55, 0x00, 0x80}, "Invalid packet size."},  // 32,768 > login limit
    };
    for (const Case& c : cases) {
        IdleChannel idle;
        idle.feed(c.bytes);
        Bytes payload;
        if (c.error == nullptr) {
            EXPECT_FALSE(idle.channel->checkFrame(payload)) << ::testing::PrintToString(c.bytes);
        } else {
            const ProtocolError error = failureOf([&] { idle.channel->checkFrame(payload); });
            EXPECT_STREQ(error.what(), c.error) << ::testing::PrintToString(c.bytes);
            EXPECT_EQ(error.code, 0);
        }
    }
}

TEST(ChannelFraming, TwoFramesInOneReadComeOutOneByOne) {
    IdleChannel idle;
    idle.feed({0xAA, 0x55, 0x01, 0x00, 0x10, 0x55, 0xAA, 0xAA, 0x55, 0x02, 0x00, 0x20, 0x21, 0x55, 0xAA, 0xAA});
    Bytes payload;
    ASSERT_TRUE(idle.channel->checkFrame(payload));
    EXPECT_EQ(payload, Bytes{0x10});
    ASSERT_TRUE(idle.channel->checkFrame(payload));
    EXPECT_EQ(payload, (Bytes{0x20, 0x21}));
    EXPECT_FALSE(idle.channel->checkFrame(payload));
    EXPECT_TRUE(idle.channel->hasBufferedBytes());  // the start of a third frame
    idle.channel->close();
    EXPECT_FALSE(idle.channel->hasBufferedBytes());
}

TEST(ChannelFraming, PayloadLimitDependsOnDialectAndStep) {
    const Bytes big = ServerCodec::wrapFrame(packetOf(0x30, 40000));
    {
        IdleChannel openQv(true);
        openQv.feed(big);
        EXPECT_STREQ(failureOf([&] { openQv.channel->waitPacket(in(1000), true); }).what(), "Invalid packet size.");
    }
    {
        IdleChannel sarvelWorld(false);
        sarvelWorld.feed(big);
        auto packet = sarvelWorld.channel->waitPacket(in(1000), true);
        ASSERT_TRUE(packet);
        EXPECT_EQ(packet->size(), 40000u);
    }
    {
        IdleChannel sarvelLogin(false);
        sarvelLogin.feed(big);
        EXPECT_STREQ(failureOf([&] { sarvelLogin.channel->expectReply(0x30); }).what(), "Invalid packet size.");
    }
}

TEST(ChannelSend, RefusedSizesWriteNothing) {
    GamePeer peer;
    peer.expect(0x07, [](protocol::Reader& reader) { EXPECT_EQ(reader.remaining(), 0u); });
    peer.start();
    auto channel = connect(peer);
    EXPECT_STREQ(failureOf([&] { channel->send({}); }).what(), "Invalid packet size.");
    EXPECT_STREQ(failureOf([&] { channel->send(Bytes(32768, 1)); }).what(), "Invalid packet size.");
    channel->send({0x07});
    EXPECT_EQ(peer.finish(), "");

    // With the packet cipher on, 8 bytes of sequence and check join the block.
    GamePeer ciphered;
    ciphered.enableCipher(kSessionKey).expect(0x08);
    ciphered.start();
    auto secure = connect(ciphered);
    secure->enableCipher(kSessionKey);
    EXPECT_STREQ(failureOf([&] { secure->send(packetOf(0x08, 32760)); }).what(), "Invalid packet size.");
    secure->send(packetOf(0x08, 32759));  // still sequence 1: the refusal spent none
    EXPECT_EQ(ciphered.finish(), "");
}

TEST(ChannelSend, LargestPacketsPass) {
    GamePeer peer;
    peer.expect(0x09, [](protocol::Reader& reader) { EXPECT_EQ(reader.remaining(), 32766u); });
    peer.start();
    auto channel = connect(peer);
    channel->send(packetOf(0x09, 32767));
    EXPECT_EQ(peer.finish(), "");
}

// Sequence numbers, check values and server blocks are verified by the peer,
// which does its own framing.
TEST(ChannelCipher, ExchangesEncipheredPacketsBothWays) {
    GamePeer peer;
    peer.enableCipher(kSessionKey)
        .expect(0x01, [](protocol::Reader& reader) { EXPECT_EQ(reader.u8(), 0xA1); })
        .expect(0x01)
        .expect(0x02, [](protocol::Reader& reader) { EXPECT_EQ(reader.text(100), "şifre"); })
        .reply({0x05, 0x01, 0x02})
        .reply({0x06});
    peer.start();
    auto channel = connect(peer);
    channel->enableCipher(kSessionKey);
    EXPECT_TRUE(channel->cipherOn());
    channel->send({0x01, 0xA1});
    channel->send({0x01});
    protocol::Writer writer;
    channel->send(writer.u8(0x02).writeString16("şifre").take());
    protocol::Reader reply = channel->expectReply(0x05);
    EXPECT_EQ(reply.position(), 1u);
    EXPECT_EQ(reply.u16(), 0x0201);
    auto world = channel->waitPacket(in(2000), false);
    ASSERT_TRUE(world);
    EXPECT_EQ(*world, Bytes{0x06});
    EXPECT_EQ(peer.finish(), "");
    EXPECT_EQ(peer.received().size(), 3u);
}

TEST(ChannelCipher, SecondConnectionStartsAtSequenceOne) {
    GamePeer peer;
    peer.enableCipher(kSessionKey).expect(0x01).expect(0x01).acceptNext().enableCipher(kSessionKey).expect(0x01);
    peer.start();
    auto first = connect(peer);
    first->enableCipher(kSessionKey);
    first->send({0x01});
    first->send({0x01});
    auto second = connect(peer);
    second->enableCipher(kSessionKey);
    second->send({0x01});
    EXPECT_EQ(peer.finish(), "");
}

TEST(ChannelCipher, MalformedServerBlockIsRefused) {
    GamePeer peer;
    peer.replyRaw(ServerCodec::wrapFrame({1, 2, 3, 4, 5})).stallUntilClientCloses();
    peer.start();
    auto channel = connect(peer);
    channel->enableCipher(kSessionKey);
    EXPECT_STREQ(failureOf([&] { channel->expectReply(0x01); }).what(), "Game server encryption format mismatch.");
    channel.reset();
    EXPECT_EQ(peer.finish(), "");
}

TEST(ChannelSarvel, Rc4OnEverySendAndOnTheFirstReplyOnly) {
    GamePeer peer(sarvel(true));
    peer.expect(0x01, [](protocol::Reader& reader) { EXPECT_EQ(reader.u8(), 0x33); })
        .expect(0x02)
        .reply({0x01, 0x44})
        .reply({0x02, 0x55});
    peer.start();
    auto channel = connect(peer, false, true);
    channel->send({0x01, 0x33});
    channel->send({0x02});
    EXPECT_EQ(channel->expectReply(0x01).u8(), 0x44);
    EXPECT_EQ(channel->expectReply(0x02).u8(), 0x55);
    EXPECT_EQ(peer.finish(), "");
}

TEST(ChannelSarvel, UnsolicitedPacketsDuringLoginRepliesAreSkippedSixteenTimes) {
    GamePeer peer(sarvel(true));
    for (int i = 0; i < 16; ++i) peer.reply({0xC0});
    peer.reply({0xE9, 0x01});  // the seventeenth
    peer.stallUntilClientCloses();
    peer.start();
    auto channel = connect(peer, false, true);
    const ProtocolError error = failureOf([&] { channel->expectReply(0x01); });
    EXPECT_STREQ(error.what(), "Sunucu mesajı uyumsuz: beklenen 0x01, gelen 0xE9 (2 byte).");
    channel.reset();
    EXPECT_EQ(peer.finish(), "");

    GamePeer mixed(sarvel(true));
    mixed.reply({0xE9, 0x01}).reply({0x81}).reply({0xC4}).reply({0x0C, 0x07}).reply({0xE9}).stallUntilClientCloses();
    mixed.start();
    auto login = connect(mixed, false, true);
    EXPECT_EQ(login->expectReply(0x0C).u8(), 0x07);
    EXPECT_STREQ(failureOf([&] { login->expectReply(0x01); }).what(),
                 "Sunucu mesajı uyumsuz: beklenen 0x01, gelen 0xE9 (1 byte).");
    login.reset();
    EXPECT_EQ(mixed.finish(), "");
}

TEST(ChannelSarvel, NothingIsSkippedOnOpenQvOrForOtherReplies) {
    GamePeer peer;
    peer.reply({0xC0}).stallUntilClientCloses();
    peer.start();
    auto channel = connect(peer);
    EXPECT_STREQ(failureOf([&] { channel->expectReply(0x01); }).what(),
                 "Sunucu mesajı uyumsuz: beklenen 0x01, gelen 0xC0 (1 byte).");
    channel.reset();
    EXPECT_EQ(peer.finish(), "");
}

TEST(ChannelDeadlines, SilentServerTimesOut) {
    GamePeer peer;
    peer.stallUntilClientCloses();
    peer.start();
    auto channel = connect(peer);
    const auto start = std::chrono::steady_clock::now();
    const ProtocolError reply = failureOf([&] { channel->expectReply(0x01); });
    EXPECT_EQ(reply.code, 1);
    EXPECT_STREQ(reply.what(), "Read timed out");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);

    EXPECT_FALSE(channel->waitPacket(in(50), true));
    EXPECT_FALSE(channel->waitPacket(in(-1), true));
    EXPECT_STREQ(failureOf([&] { channel->waitPacket(in(-1), false); }).what(), "World login timed out.");
    EXPECT_STREQ(failureOf([&] { channel->waitPacket(in(50), false); }).what(), "Read timed out");
    channel.reset();
    EXPECT_EQ(peer.finish(), "");
}

TEST(ChannelDeadlines, TruncatedFrameTimesOut) {
    GamePeer peer;
    peer.replyTruncated({0x10, 1, 2, 3}, 6).stallUntilClientCloses();
    peer.start();
    auto channel = connect(peer);
    const ProtocolError error = failureOf([&] {
        for (int i = 0; i < 100; ++i) channel->waitPacket(in(150), true);
    });
    EXPECT_EQ(error.code, 1);
    EXPECT_TRUE(std::string(error.what()) == "Incomplete world packet; timed out." ||
                std::string(error.what()) == "Read timed out")
        << error.what();
    channel.reset();
    EXPECT_EQ(peer.finish(), "");
}

// Bytes that trickle in keep the socket readable; the reply deadline still
// holds (whether the last poll or the deadline check notices it first).
TEST(ChannelDeadlines, TricklingReplyStillEndsAtTheDeadline) {
    GamePeer peer;
    const Bytes frame = ServerCodec::wrapFrame(packetOf(0x01, 50));
    for (std::size_t i = 0; i + 1 < frame.size(); ++i) peer.replyRaw({frame[i]}).stall(20);
    peer.stallUntilClientCloses();
    peer.start();
    auto channel = connect(peer);
    const auto start = std::chrono::steady_clock::now();
    const ProtocolError error = failureOf([&] { channel->expectReply(0x01); });
    EXPECT_LT(std::chrono::steady_clock::now() - start, 700ms);
    EXPECT_EQ(error.code, 1);
    EXPECT_TRUE(std::string(error.what()) == "Packet timed out." || std::string(error.what()) == "Read timed out")
        << error.what();
    channel.reset();
    peer.finish(100);
}

TEST(ChannelCancel, CancelledOperationStopsEverything) {
    GamePeer peer;
    peer.expect(0x02).stallUntilClientCloses();
    peer.start();
    auto operation = std::make_shared<Operation>();
    auto channel = connect(peer, true, false, operation);
    auto waiting = std::async(std::launch::async, [&] { return failureOf([&] { channel->waitPacket(in(5000), false); }); });
    std::this_thread::sleep_for(50ms);
    operation->cancel();
    ASSERT_EQ(waiting.wait_for(3s), std::future_status::ready);
    const ProtocolError woken = waiting.get();
    EXPECT_TRUE(woken.code == 3 || (woken.code == 0 && std::string(woken.what()) == "Cancelled.")) << woken.what();

    EXPECT_STREQ(failureOf([&] { channel->send({0x02}); }).what(), "Cancelled.");
    EXPECT_STREQ(failureOf([&] { channel->expectReply(0x02); }).what(), "Cancelled.");
    EXPECT_STREQ(failureOf([&] { connect(peer, true, false, operation); }).what(), "Cancelled.");
    channel.reset();
    EXPECT_NE(peer.finish(), "");  // the cancelled send never reached it
}

TEST(ChannelPeer, ServerCloseIsReported) {
    GamePeer peer;
    peer.reply({0x01}).closeConnection();
    peer.start();
    auto channel = connect(peer);
    EXPECT_EQ(channel->expectReply(0x01).remaining(), 0u);
    const ProtocolError error = failureOf([&] { channel->expectReply(0x02); });
    EXPECT_EQ(error.code, 2);
    EXPECT_STREQ(error.what(), "The server closed the connection.");
    EXPECT_EQ(peer.finish(), "");
}

TEST(ChannelPeer, GarbageIsAHeaderMismatch) {
    GamePeer peer;
    peer.replyRaw({'H', 'T', 'T', 'P', '/', '1', '.', '1'}).stallUntilClientCloses();
    peer.start();
    auto channel = connect(peer);
    const ProtocolError error = failureOf([&] { channel->waitPacket(in(1000), true); });
    EXPECT_EQ(error.code, 0);
    EXPECT_STREQ(error.what(), "QV packet header mismatch.");
    channel.reset();
    EXPECT_EQ(peer.finish(), "");
}

TEST(ChannelEndpoint, ValidatesHostAndPort) {
    const char* text = "Enter a valid game IP/domain and port. Do not use an SQL connection string or URL.";
    struct Case {
        std::string host;
        std::uint32_t port;
        bool valid;
    };
    const Case cases[] = {
        {"127.0.0.1", 15001, true},     {"game-1.example.com", 1, true}, {"fe80::1", 65535, true},
        {"", 15001, false},             {"-host", 15001, false},         {"http://x", 80, false},
        {"Server=a;Database=b", 1, false}, {"host", 0, false},          {"host", 65536, false},
        {std::string(254, 'a'), 1, false}, {"a b", 1, false},           {"::1", 1, false},
    };
    for (const Case& c : cases) {
        if (c.valid) {
            EXPECT_NO_THROW(Channel::validateEndpoint(c.host, c.port)) << c.host;
        } else {
            EXPECT_STREQ(failureOf([&] { Channel::validateEndpoint(c.host, c.port); }).what(), text) << c.host;
        }
    }
}

TEST(ChannelDiagnostics, DescribeShowsAgesAndOpcodes) {
    GamePeer peer;
    peer.expect(0x2B).stallUntilClientCloses();
    peer.start();
    auto channel = connect(peer);
    EXPECT_EQ(channel->describe(), "rxAgeMs=-1 txAgeMs=-1 attemptAgeMs=-1 sentOp=-1 attemptOp=-1");
    channel->send({0x2B});
    const std::string line = channel->describe();
    EXPECT_NE(line.find("sentOp=43 attemptOp=43"), std::string::npos) << line;
    EXPECT_EQ(line.find("txAgeMs=-1"), std::string::npos) << line;
    channel.reset();
    EXPECT_EQ(peer.finish(), "");
}

TEST(ChannelSend, FailingHookBecomesAProtocolError) {
    GamePeer peer;
    peer.stallUntilClientCloses();
    peer.start();
    auto channel = connect(peer);
    const ProtocolError error = failureOf([&] { channel->send({0x01}, [] { throw std::logic_error("hook broke"); }); });
    EXPECT_EQ(error.code, 0);
    EXPECT_STREQ(error.what(), "hook broke");
    channel.reset();
    EXPECT_EQ(peer.finish(), "");
}

TEST(ChannelConnect, AConnectionNeedsTheOperationThatCancelsIt) {
    GamePeer listening;  // would take the connection if one were made
    EXPECT_THROW(Channel(GamePeer::host(), listening.port(), nullptr, 1, false, quickSettings()),
                 std::invalid_argument);

    // With one, cancelling it stops the connection from outside.
    GamePeer second;
    second.stallUntilClientCloses();
    second.start();
    auto operation = std::make_shared<Operation>();
    Channel channel(GamePeer::host(), second.port(), operation, 1, false, quickSettings());
    operation->cancel();
    EXPECT_STREQ(failureOf([&] { channel.waitPacket(in(5000), false); }).what(), "Cancelled.");
    EXPECT_EQ(second.finish(), "");
}

TEST(ChannelConnect, RefusedAndUnresolvedEndpointsFail) {
    int port;
    {
        GamePeer gone;
        port = static_cast<int>(gone.port());
    }
    auto operation = std::make_shared<Operation>();
    EXPECT_EQ(failureOf([&] { Channel("127.0.0.1", port, operation, 1, false, quickSettings()); }).code, 3);
    EXPECT_EQ(failureOf([&] { Channel("no-such-host.invalid", 15001, operation, 1, false, quickSettings()); }).code, 4);
}

}  // namespace
}  // namespace qv::core::net
