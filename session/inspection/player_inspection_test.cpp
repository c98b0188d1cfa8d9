#include "session/inspection/player_inspection.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "session/itemorigin/item_origin.h"

namespace qv::core {
namespace {

TEST(PlayerInspectionTest, AbilityGetsItsOwnCopyOfTheSendFunction) {
    std::vector<std::vector<std::uint8_t>> sent;
    PlayerInspection inspection([&sent](const std::vector<std::uint8_t>& packet) { sent.push_back(packet); });
    inspection.send = nullptr;
    ASSERT_TRUE(static_cast<bool>(inspection.ability.send));
    inspection.ability.send({0x98, 0x05});
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(inspection.requestedId, -1);
    EXPECT_EQ(inspection.current, nullptr);
}

TEST(PlayerInspectionTest, DestroyingTheInspectionMakesBoundOriginsStale) {
    std::shared_ptr<ItemOriginOwner> own;
    std::shared_ptr<ItemOriginOwner> other;
    {
        PlayerInspection inspection(nullptr);
        own = inspection.context.bind(0, 0);
        other = inspection.context.bind(1, 41);
    }
    EXPECT_FALSE(own->alive.load());
    EXPECT_FALSE(other->alive.load());
}

TEST(PlayerInspectionTest, DataMovesItsNameAndItems) {
    PlayerInspection::Data data;
    data.name = std::string(32, 'n');
    data.items[41].serialText = std::string(32, 's');
    const PlayerInspection::Data moved(std::move(data));
    EXPECT_EQ(moved.name, std::string(32, 'n'));
    EXPECT_EQ(moved.items[41].serialText, std::string(32, 's'));
}

}  // namespace
}  // namespace qv::core
