#include "world/session/session_transfer.h"

#include <gtest/gtest.h>

#include <memory>

#include "protocol/net/operation.h"

namespace qv::ui {
namespace {

std::shared_ptr<core::SessionTransfer> transferWithOperation() {
    auto transfer = std::make_shared<core::SessionTransfer>();
    transfer->operation = std::make_shared<core::net::Operation>();
    return transfer;
}

TEST(ActiveSession, PublishingASecondConnectionAbortsTheFirst) {
    const auto first = transferWithOperation();
    const auto second = transferWithOperation();
    publishActiveSession(first);
    EXPECT_FALSE(first->operation->isCancelled());
    publishActiveSession(second);
    EXPECT_TRUE(first->operation->isCancelled());
    EXPECT_FALSE(second->operation->isCancelled());
    {
        std::lock_guard<std::mutex> hold(activeSessionSlot().mutex);
        EXPECT_EQ(activeSessionSlot().transfer, second);
    }
    publishActiveSession(std::make_shared<core::SessionTransfer>());  // one without an operation
    EXPECT_TRUE(second->operation->isCancelled());
    publishActiveSession(nullptr);
    std::lock_guard<std::mutex> hold(activeSessionSlot().mutex);
    EXPECT_EQ(activeSessionSlot().transfer, nullptr);
}

}  // namespace
}  // namespace qv::ui
