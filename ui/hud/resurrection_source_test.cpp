#include "ui/hud/resurrection_source.h"

#include <gtest/gtest.h>

#include <vector>

#include "ui/studio/studio_test_support.h"

namespace qv::ui {
namespace {

TEST(ResurrectionSourceTest, ButtonStates) {
    const auto screen = testing::screenOf(R"([
        {"uid": "group_1"},
        {"uid": "box", "parent": "group_1"},
        {"uid": "btn_source_2", "parent": "box", "action": "a2"},
        {"uid": "btn_ok", "action": "a1"},
        {"uid": "btn_source_4", "action": "a4"}])");
    const Studio::Widget& inGroup = screen->widget("btn_source_2");
    const Studio::Widget& confirm = screen->widget("btn_ok");
    const Studio::Widget& plain = screen->widget("btn_source_4");

    struct Case {
        const char* name;
        bool locked;
        bool allOpen;
        std::optional<int> selection;
        const Studio::Widget* widget;
        const char* state;
    };
    // Pressed id 4, selected id 2, hover id 1 throughout.
    const std::vector<Case> cases = {
        {"locked", true, true, 2, &plain, "disabled"},
        {"inside group_1", false, false, 2, &inGroup, "disabled"},
        {"inside group_1, all open", false, true, 2, &inGroup, "selected"},
        {"confirm without selection", false, true, std::nullopt, &confirm, "disabled"},
        {"confirm with selection 3", false, false, 3, &confirm, "disabled"},
        {"confirm with selection 3, all open", false, true, 3, &confirm, "hover"},
        {"confirm with selection 2", false, false, 2, &confirm, "hover"},
        {"pressed", false, false, 2, &plain, "pressed"},
    };
    for (const auto& c : cases) {
        LumoraResurrectionSource view;
        view.screen = screen.get();
        view.locked = c.locked;
        view.allSourcesOpen = c.allOpen;
        view.selection = c.selection;
        view.pressedId = 4;
        view.selectedId = 2;
        view.hoverId = 1;
        EXPECT_EQ(view.stateCallback()(*c.widget), c.state) << c.name;
    }
}

TEST(ResurrectionSourceTest, GroupIsSearchedThroughThirtyTwoAncestors) {
    std::string widgets = R"([{"uid": "group_1"})";
    for (int i = 1; i < 40; ++i) {
        widgets += R"(, {"uid": "w)" + std::to_string(i) + R"(", "parent": ")" +
                   (i == 1 ? std::string("group_1") : "w" + std::to_string(i - 1)) + "\"}";
    }
    const auto screen = testing::screenOf(widgets + "]");
    LumoraResurrectionSource view;
    view.screen = screen.get();
    const auto state = view.stateCallback();
    EXPECT_EQ(state(screen->widget("w32")), "disabled");  // group_1 is the 32nd ancestor
    EXPECT_EQ(state(screen->widget("w33")), "");          // the 33rd is not searched
}

TEST(ResurrectionSourceTest, PleaseWaitWhileWaiting) {
    LumoraResurrectionSource view;
    const auto text = view.textCallback();
    const Studio::Widget label = testing::widgetOf(R"({"uid": "label"})");
    EXPECT_EQ(text("text_explanation_1", label), std::nullopt);
    view.waiting = true;
    EXPECT_EQ(text("text_explanation_1", label), "Please wait.");
    EXPECT_EQ(text("text_explanation_2", label), std::nullopt);
}

}  // namespace
}  // namespace qv::ui
