#include "ui/gameui/bottom_handle.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "ui/gameui/blocked_items_panel.h"
#include "ui/toolkit/touch_event.h"
#include "ui/toolkit/ui_scale.h"
#include "ui/world/world_shell.h"

namespace qv::ui {
namespace {

TouchEvent touch(std::int32_t action, float x, float y, std::int32_t id = 3) {
    TouchEvent e;
    e.action = action;
    e.pointers.push_back({id, x, y, x, y});
    return e;
}

// A 1024 x 576 screen with the handle over the bottom bar: slots 7 and 8
// side by side in design units.
struct Bar {
    Bar() : gameUi(UiEnv{}), handle(gameUi, hud) {
        gameUi.worldShell = &shell;
        gameUi.combatHud = &hud;
        gameUi.touchSlop = 8;
        hud.barSlots = {{7, 100, 500, 160, 560}, {8, 160, 500, 220, 560}};
        hud.currentPage = &page;
        hud.setCombatState(std::make_shared<CombatState>(CombatState{1, 1}));
        shell.setBottomBar({std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{11, 12}), 4});
        shell.barSlotAction = [this](std::int32_t slot) { activated.push_back(slot); };
        handle.x = 0;
        handle.y = 480;
        handle.width = 1024;
        handle.height = 96;
        handle.screenWidth = 1024;
        handle.screenHeight = 576;
    }
    CombatHud::ItemPage page{2};
    WorldShell shell;
    CombatHud hud;
    GameUi gameUi;
    GameUi::BottomHandle handle;
    std::vector<std::int32_t> activated;
};

TEST(BottomHandle, ATapActivatesOnlyWhenNothingChangedInBetween) {
    struct Case {
        const char* name;
        std::function<void(Bar&)> between;
        std::vector<TouchEvent> after;
        bool activates;
    };
    const Case cases[] = {
        {"a plain tap", [](Bar&) {}, {touch(TouchEvent::kUp, 131, 50)}, true},
        {"a small wobble", [](Bar&) {}, {touch(TouchEvent::kMove, 135, 48), touch(TouchEvent::kUp, 131, 50)}, true},
        {"moved past the tap limit", [](Bar&) {}, {touch(TouchEvent::kMove, 140, 50), touch(TouchEvent::kUp, 131, 50)}, false},
        {"lifted on the next slot", [](Bar&) {}, {touch(TouchEvent::kUp, 161, 50)}, false},
        {"a second finger", [](Bar&) {}, {touch(TouchEvent::kSecondDown, 131, 50), touch(TouchEvent::kUp, 131, 50)}, false},
        {"another pointer lifted", [](Bar&) {}, {touch(TouchEvent::kUp, 131, 50, 9)}, false},
        {"the page turned", [](Bar& b) { ++b.hud.pageCounter; }, {touch(TouchEvent::kUp, 131, 50)}, false},
        {"the page renumbered", [](Bar& b) { b.page.number = 3; }, {touch(TouchEvent::kUp, 131, 50)}, false},
        {"the bar list replaced",
         [](Bar& b) { b.shell.setBottomBar({std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{11, 12}), 4}); },
         {touch(TouchEvent::kUp, 131, 50)}, false},
        {"another combat state", [](Bar& b) { b.hud.setCombatState(std::make_shared<CombatState>(CombatState{1, 2})); },
         {touch(TouchEvent::kUp, 131, 50)}, false},
        {"bar taps locked", [](Bar& b) { b.gameUi.barLocked = true; }, {touch(TouchEvent::kUp, 131, 50)}, false},
    };
    for (const Case& c : cases) {
        Bar bar;
        EXPECT_TRUE(bar.handle.onTouchEvent(touch(TouchEvent::kDown, 130, 50)));
        EXPECT_EQ(bar.handle.pressedSlot(), 7) << c.name;
        c.between(bar);
        for (const TouchEvent& e : c.after) EXPECT_TRUE(bar.handle.onTouchEvent(e));
        EXPECT_EQ(bar.activated, c.activates ? std::vector<std::int32_t>{7} : std::vector<std::int32_t>{}) << c.name;
        EXPECT_EQ(bar.handle.pressedSlot(), 0) << c.name;
    }
}

TEST(BottomHandle, PressesOffTheSlotsOrWithoutItemsTrackNothing) {
    Bar bar;
    bar.handle.onTouchEvent(touch(TouchEvent::kDown, 500, 50));  // between no slots
    bar.handle.onTouchEvent(touch(TouchEvent::kUp, 130, 50));
    EXPECT_TRUE(bar.activated.empty());
    bar.shell.setBottomBar({});
    bar.handle.onTouchEvent(touch(TouchEvent::kDown, 130, 50));
    EXPECT_EQ(bar.handle.pressedSlot(), 0);
    TouchEvent two = touch(TouchEvent::kDown, 130, 50);
    two.pointers.push_back({4, 1, 1, 1, 1});
    bar.shell.setBottomBar({std::make_shared<std::vector<std::int32_t>>(), 1});
    bar.handle.onTouchEvent(two);
    EXPECT_EQ(bar.handle.pressedSlot(), 0);
    // Slots are found in design units whatever the screen size.
    bar.handle.screenWidth = 2048;
    bar.handle.screenHeight = 1152;
    bar.handle.y = 960;
    EXPECT_EQ(bar.handle.slotAt(330, 100), 8);
}

TEST(GameUiServices, ScaleClockSessionAndSelection) {
    UiEnv pc;
    pc.platformName = "pc";
    GameUi(pc).applyUiScale(150, 1920, 1080);
    EXPECT_FLOAT_EQ(ui_scale::base(), 0.7f);
    EXPECT_FLOAT_EQ(ui_scale::shared(), 1.05f);
    EXPECT_EQ(ui_scale::screenWidth(), 1920);
    GameUi(UiEnv{}).applyUiScale(100, 0, 0);
    EXPECT_FLOAT_EQ(ui_scale::shared(), 1.0f);

    CombatHud hud;
    EXPECT_THROW(hud.now(), std::bad_function_call);
    hud.clock = [] { return 12.5; };
    EXPECT_EQ(hud.now(), 12.5);
    EXPECT_EQ(GameUi::combatState(hud), nullptr);

    WorldShell shell;
    EXPECT_EQ(shell.sessionRef(), nullptr);
    shell.activateBarSlot(3);  // no action yet: reported and skipped

    GameUi game(UiEnv{});
    game.selection->selecting = true;
    game.selection->selected = {4, 5};
    BlockedItemsPanel panel(game.selection);
    panel.visible = true;
    panel.close();  // not open: the selection stays
    EXPECT_TRUE(game.selection->selecting);
    panel.open = true;
    panel.visible = true;
    panel.close();
    EXPECT_FALSE(game.selection->selecting);
    EXPECT_TRUE(game.selection->selected.empty());
    EXPECT_EQ(game.selection->changeCounter, 1u);
    EXPECT_FALSE(panel.open);
    EXPECT_FALSE(panel.visible);
}

}  // namespace
}  // namespace qv::ui
