#include "protocol/net/reconnect_control.h"

#include <gtest/gtest.h>

#include "core/errors/protocol_error.h"
#include "core/errors/protocol_error_test_support.h"
#include "protocol/net/channel.h"
#include "protocol/net/operation.h"
#include "protocol/net/reconnect_context.h"
#include "testing/peer/game_peer.h"

namespace qv::core::net {
namespace {

using protocol::ProtocolError;
using protocol::failureOf;
using qv::testing::Bytes;
using qv::testing::GamePeer;

struct Fixture {
    GamePeer peer;
    std::unique_ptr<Channel> channel;
    std::shared_ptr<ReconnectContext> context =
        std::make_shared<ReconnectContext>("127.0.0.1", 15001, "hesap", SecretString("parola"));
    Fixture() {
        peer.stallUntilClientCloses(10000);
        peer.start();
        channel = std::make_unique<Channel>(GamePeer::host(), peer.port(), std::make_shared<Operation>(), 1, false);
    }
};

TEST(ReconnectControl, OtherPacketsAreNotControl) {
    Fixture f;
    for (const Bytes& payload : {Bytes{}, Bytes{0xE9}, Bytes{0xE9, 0xEE}, Bytes{0x2B, 0xED}}) {
        EXPECT_EQ(readReconnectControl(payload, nullptr, *f.channel), -1);
    }
}

TEST(ReconnectControl, TokenWaitsInTheChannelUntilAContextIsAttached) {
    Fixture f;
    EXPECT_EQ(readReconnectControl({0xE9, 0xED, 0x03, 0x03, 0x00, 7, 8, 9}, nullptr, *f.channel), 3);
    f.channel->attachReconnect(f.context);
    EXPECT_EQ(f.context->token(), (Bytes{7, 8, 9}));
    EXPECT_EQ(readReconnectControl({0xE9, 0xED, 0x03, 0x01, 0x00, 5}, f.context, *f.channel), 3);
    EXPECT_EQ(f.context->token(), Bytes{5});
    EXPECT_EQ(readReconnectControl({0xE9, 0xED, 0x01}, f.context, *f.channel), 1);
    EXPECT_EQ(readReconnectControl({0xE9, 0xED, 0x00}, f.context, *f.channel), 0);
}

TEST(ReconnectControl, Refusals) {
    struct Case {
        Bytes payload;
        const char* text;
        int code;
    };
    const Case cases[] = {
        {{0xE9, 0xED, 0x03, 0x00, 0x00}, "Invalid reconnect token packet.", 0},
        {{0xE9, 0xED, 0x03, 0x02, 0x00, 1}, "Invalid reconnect token packet.", 0},
        {{0xE9, 0xED, 0x03, 0x01, 0x00, 1, 2}, "Invalid reconnect token packet.", 0},
        {{0xE9, 0xED, 0x04}, "Invalid reconnect reply.", 0},
        {{0xE9, 0xED, 0x02}, "The session cannot reconnect or was replaced by another login. Log in again.", 5},
        {{0xE9, 0xED, 0x01, 0x00}, "0xE9 paketinde 1 ek byte var; bu alanlar henüz çözümlenmedi.", 0},
        {{0xE9, 0xF7, 0x00, 0x00}, "The server closed the session.", 5},
        {{0xE9, 0xF7, 0x04, 0x00, 'B', 'a', 'k', 0xFD}, "Bakı", 5},
        {{0xE9, 0xED}, "Eksik protokol paketi.", 0},
    };
    for (const Case& c : cases) {
        Fixture f;
        const ProtocolError error = failureOf([&] { readReconnectControl(c.payload, f.context, *f.channel); });
        EXPECT_STREQ(error.what(), c.text);
        EXPECT_EQ(error.code, c.code);
    }
}

TEST(ReconnectControl, EndedSessionWipesTheContext) {
    Fixture f;
    f.context->setToken({1, 2, 3});
    EXPECT_THROW(readReconnectControl({0xE9, 0xF7, 0x00, 0x00}, f.context, *f.channel), ProtocolError);
    EXPECT_FALSE(f.context->hasToken());
}

}  // namespace
}  // namespace qv::core::net
