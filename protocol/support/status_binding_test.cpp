#include "protocol/support/status_binding.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/snapshot/snapshot.h"

namespace qv::core::protocol {
namespace {

Snapshot snapshotOf(std::int32_t id, std::int32_t zone, std::uint32_t counter) {
    Snapshot snapshot;
    snapshot.id = id;
    snapshot.zone = zone;
    snapshot.sessionCounter = counter;
    return snapshot;
}

TEST(StatusBindingTest, BindsOnlyWhileActiveAndNotPaused) {
    StatusBinding status;
    status.bindStatus(snapshotOf(4, 2, 9));
    EXPECT_EQ(status.generation(), 0u);
    EXPECT_EQ(status.bound().characterId, 0);

    status.setActive(true);
    status.setPaused(true);
    status.bindStatus(snapshotOf(4, 2, 9));
    EXPECT_EQ(status.generation(), 0u);

    status.setPaused(false);
    status.bindStatus(snapshotOf(4, 2, 9));
    EXPECT_EQ(status.generation(), 1u);
    EXPECT_EQ(status.bound().characterId, 4);
    EXPECT_EQ(status.bound().serverIndex, 2);
    EXPECT_EQ(status.bound().counter, 9u);
}

TEST(StatusBindingTest, ReadersSeeWholeBindingsAndGrowingGenerations) {
    StatusBinding status;
    status.setActive(true);
    std::atomic<bool> done{false};
    std::thread reader([&] {
        std::uint64_t last = 0;
        while (!done.load()) {
            const auto generation = status.generation();
            EXPECT_GE(generation, last);
            last = generation;
            const auto bound = status.bound();
            EXPECT_EQ(bound.characterId, bound.serverIndex);
            EXPECT_EQ(static_cast<std::uint32_t>(bound.characterId), bound.counter);
        }
    });
    for (int i = 1; i <= 2000; ++i) status.bindStatus(snapshotOf(i, i, static_cast<std::uint32_t>(i)));
    done = true;
    reader.join();
    EXPECT_EQ(status.generation(), 2000u);
}

}  // namespace
}  // namespace qv::core::protocol
