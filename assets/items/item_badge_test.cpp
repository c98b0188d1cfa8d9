#include "assets/items/item_badge.h"

#include <gtest/gtest.h>

namespace qv::core {
namespace {

TEST(ItemBadgeTest, FollowsTheNameAndTheRetiredIds) {
    const struct {
        const char* name;
        std::uint64_t id;
        const char* badge;
    } cases[] = {
        {"Sword", 340120791, "OLD"},       {"Sword", 340520792, "OLD"}, {"Sword", 340640795, "OLD"},
        {"Old Sword", 1, "OLD"},           {"OLD Sword", 1, "OLD"},     {"Older Sword", 1, ""},
        {"Sword (+12)", 1, "+12"},         {"Sword(+0)", 1, "+0"},      {"(+7)", 1, "+7"},
        {"Sword (+)", 1, ""},              {"Sword (+1a)", 1, ""},      {"Sword (12)", 1, ""},
        {"Sword +12)", 1, ""},             {"Sword (+12) x", 1, ""},    {"", 1, ""},
        {")", 1, ""},                      {"+7)", 1, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(itemBadge(c.name, c.id), c.badge) << c.name << " " << c.id;
}

}  // namespace
}  // namespace qv::core
