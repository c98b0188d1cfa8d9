#include "ui/hud/resurrection_source.h"

#include <gtest/gtest.h>

#include <vector>

namespace qv::ui {
namespace {

TEST(ResurrectionSourceTest, ButtonStates) {
    const Widget screen{"screen", 0, nullptr};
    const Widget group{"group_1", 0, &screen};
    const Widget box{"box", 0, &group};
    const Widget inGroup{"btn_source_2", 2, &box};
    const Widget confirm{"btn_ok", 1, &screen};
    const Widget plain{"btn_source_4", 4, &screen};

    struct Case {
        const char* name;
        bool locked;
        bool allOpen;
        std::optional<int> selection;
        const Widget* widget;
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
    std::vector<Widget> chain(40);
    chain[0].name = "group_1";
    for (std::size_t i = 1; i < chain.size(); ++i) chain[i].parent = &chain[i - 1];
    LumoraResurrectionSource view;
    const auto state = view.stateCallback();
    EXPECT_EQ(state(chain[32]), "disabled");  // group_1 is the 32nd ancestor
    EXPECT_EQ(state(chain[33]), "");          // the 33rd is not searched
}

TEST(ResurrectionSourceTest, PleaseWaitWhileWaiting) {
    LumoraResurrectionSource view;
    const auto text = view.textCallback();
    const Widget label{"label", 0, nullptr};
    EXPECT_EQ(text("text_explanation_1", label), std::nullopt);
    view.waiting = true;
    EXPECT_EQ(text("text_explanation_1", label), "Please wait.");
    EXPECT_EQ(text("text_explanation_2", label), std::nullopt);
}

}  // namespace
}  // namespace qv::ui
