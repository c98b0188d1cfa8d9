#include "shell/textfields/text_field_registry.h"

#include <gtest/gtest.h>

#include <string>

namespace pcshell {
namespace {

TEST(TextFieldRegistryTest, RemovingAnOwnerDeactivatesItsActiveFieldFirst) {
    TextFieldRegistry registry;
    const int panelA = 0, panelB = 0;
    const int nameField = 0, chatField = 0, searchField = 0;
    std::string log;
    registry.add(&nameField, &panelA, [&] { log += "name;"; });
    registry.add(&searchField, &panelA, [&] { log += "search;"; });
    registry.add(&chatField, &panelB, [&] { log += "chat;"; });

    registry.activate(&chatField);
    registry.removeOwner(&panelA);
    EXPECT_EQ(log, "");  // the active field belongs to another owner
    EXPECT_EQ(registry.size(), 1u);
    EXPECT_EQ(registry.active(), &chatField);

    registry.removeOwner(&panelB);
    EXPECT_EQ(log, "chat;");
    EXPECT_EQ(registry.size(), 0u);
    EXPECT_EQ(registry.active(), nullptr);
}

TEST(TextFieldRegistryTest, FieldMayChangeTheRegistryWhileLettingGo) {
    TextFieldRegistry registry;
    const int panel = 0, other = 0, field = 0, later = 0;
    registry.add(&field, &panel, [&] { registry.add(&later, &other, [] {}); });
    registry.activate(&field);
    registry.removeOwner(&panel);
    EXPECT_EQ(registry.size(), 1u);
    EXPECT_EQ(registry.active(), nullptr);
}

}  // namespace
}  // namespace pcshell
