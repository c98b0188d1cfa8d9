#include "ui/npc/cape_npc_view.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/studio/studio_test_support.h"

namespace qv::ui {
namespace {

TEST(CapeNpcViewTest, ButtonStates) {
    struct Case {
        bool disabled;
        int buttonId;
        const char* state;
    };
    // Pressed id 3, hover id 4 throughout.
    const Case cases[] = {
        {false, 0, ""}, {true, 0, ""},         {false, 3, "pressed"}, {false, 4, "hover"},
        {false, 5, ""}, {true, 3, "disabled"}, {true, 4, "disabled"}, {true, 1, ""},
    };
    for (const auto& c : cases) {
        LumoraCapeNpcView view;
        view.disabled = c.disabled;
        view.pressedId = 3;
        view.hoverId = 4;
        const auto state = view.stateCallback();
        const Studio::Widget button =
            testing::widgetOf(R"({"uid": "btn", "action": "x"})", R"({"x": )" + std::to_string(c.buttonId) + "}");
        EXPECT_EQ(state(button), c.state) << c.disabled << " " << c.buttonId;
    }

    LumoraCapeNpcView view;
    view.disabled = true;
    view.pressedId = 1;
    EXPECT_EQ(view.stateCallback()(testing::widgetOf(R"({"uid": "btn_close", "action": "x"})", R"({"x": 1})")),
              "pressed");
}

TEST(CapeNpcViewTest, NameTextAndNationImages) {
    LumoraCapeNpcView view;
    view.npcName = "Pelerin Ustası Şükrü";
    const auto text = view.textCallback();
    const auto visible = view.visibilityCallback();
    const Studio::Widget widget = testing::widgetOf(R"({"uid": "label"})");
    EXPECT_EQ(text("Text_NpcName", widget), "Pelerin Ustası Şükrü");
    EXPECT_EQ(text("Text_Other", widget), std::nullopt);

    // The callbacks read the view when called, not when made.
    view.npcName = "Başka";
    EXPECT_EQ(text("Text_NpcName", widget), "Başka");

    for (const int nation : {1, 2}) {
        view.nation = nation;
        EXPECT_EQ(visible(testing::widgetOf(R"({"uid": "img_npc_ka"})")), nation != 2);
        EXPECT_EQ(visible(testing::widgetOf(R"({"uid": "img_npc_el"})")), nation == 2);
        EXPECT_TRUE(visible(testing::widgetOf(R"({"uid": "img_other"})")));
    }
}

}  // namespace
}  // namespace qv::ui
