#include "protocol/feature/send_function.h"

#include <gtest/gtest.h>

#include "testing/packets/packet_checks.h"
#include "protocol/feature/item_context_mismatch.h"

namespace qv::core {
namespace {

TEST(RefusingSendTest, EveryCallFailsWithTheItemContextError) {
    const SendFunction send = refusingSend();
    ASSERT_TRUE(send);
    QV_EXPECT_PROTOCOL_ERROR(send({0x30, 0x01}), protocol::kItemContextMismatch, 0);
    QV_EXPECT_PROTOCOL_ERROR(send({}), protocol::kItemContextMismatch, 0);
}

}  // namespace
}  // namespace qv::core
