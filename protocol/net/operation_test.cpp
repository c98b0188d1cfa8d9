#include "protocol/net/operation.h"

#include <gtest/gtest.h>

#include "core/errors/protocol_error.h"
#include "platform/pc/socket/socket.h"

namespace qv::core::net {
namespace {

TEST(Operation, CancelClosesRegisteredSocketsAndRefusesNewOnes) {
    Operation operation;
    auto registered = std::make_shared<Socket>();
    operation.registerSocket(registered);
    auto dropped = std::make_shared<Socket>();
    operation.registerSocket(dropped);
    dropped.reset();  // a weak entry: cancelling must not revive or crash on it

    EXPECT_NO_THROW(operation.throwIfCancelled());
    operation.cancel();
    EXPECT_TRUE(operation.isCancelled());
    EXPECT_TRUE(registered->isClosed());
    try {
        operation.throwIfCancelled();
        FAIL() << "not cancelled";
    } catch (const protocol::ProtocolError& error) {
        EXPECT_STREQ(error.what(), "Cancelled.");
        EXPECT_EQ(error.code, 0);
    }
    auto late = std::make_shared<Socket>();
    EXPECT_THROW(operation.registerSocket(late), protocol::ProtocolError);
    EXPECT_TRUE(late->isClosed());
}

}  // namespace
}  // namespace qv::core::net
