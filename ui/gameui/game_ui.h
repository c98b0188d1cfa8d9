#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "ui/toolkit/ui_env.h"

namespace qv::ui {

class ChatPanel;
class CombatHud;
class LumoraHotbarColumns;
class Surface;
struct CrossExchangePanel;
struct LootHud;
struct LumoraGameGuide;
struct VitalShortcuts;
class GameUiPlatform;
class WorldShell;
struct CombatState;
class LoadingScreen;

// The in-game UI controller as the toolkit's surfaces and the bottom bar use
// it so far: the tap limit, the two flags that block bar taps, the world
// shell and combat HUD it wires, the UI scale it publishes and the selection
// of the blocked-items panel. The controller itself comes with its own issue.
class GameUi {
public:
    // Items picked in the blocked-items panel; guarded by its own mutex.
    struct SelectionState {
        std::mutex mutex;
        bool selecting = false;
        std::set<std::int64_t> selected;
        std::uint64_t changeCounter = 0;
        // Stops selecting and drops the picked items.
        void cancel();
    };

    class BottomHandle;

    explicit GameUi(UiEnv env);
    // The controller of one world entry over the platform's game UI port,
    // with the loading screen the login screens handed over (or none): it
    // builds its world shell, whose executor comes from the port's bundle.
    GameUi(GameUiPlatform& platform, std::unique_ptr<LoadingScreen> loading);
    ~GameUi();
    GameUi(const GameUi&) = delete;
    GameUi& operator=(const GameUi&) = delete;

    // The controller's steps around the world view: resumed after the entry
    // and after the window comes back, paused before the world is left.
    void onResume();
    void onPause();
    // The session UI's disposal, run by the world shell's tear-down.
    void disposeSessionUi();
    // The controller's per-frame update, run by the frame routine; may throw.
    void frame();
    // The controller's surfaces in drawing order, for the game surface host.
    std::vector<Surface*> surfaces() const;

    // --- What the PC shell's mouse and keyboard ask and tell.
    // A press outside the visible player menu hides it; true then.
    bool dismissPlayerMenuOutside(float x, float y);
    // The PC skill bar's handle at a window point (converted to the 1024-wide
    // design space): 0 none, 1 move grip, 2 orientation, 3 lock, 4 add column.
    std::int32_t hotbarHandleAt(float x, float y) const;
    void moveHotbar(float dx, float dy);
    // {"horizontal":h,"x":x,"y":y,"w":w,"h":h} of the PC bar; "{}" without one.
    std::string hotbarStateJson() const;
    void toggleHotbarOrientation();
    // Whether the id (100000 taken off ids from 100000 up) may be attacked now.
    bool canAttack(std::int32_t id) const;
    // The world is busy with an action (the continuous attack then waits).
    bool worldBusy() const;
    bool answerConfirmation(bool accept);
    void setGmRun(bool held);
    // V's held state; true while the V-hold feature is active.
    bool setVHeld(bool held);
    std::int32_t posture() const;
    void toggleBattlePass();
    bool openChatInput();
    // Closes the topmost game window or menu; true when one was closed.
    bool escape();
    void closeTransient();
    std::int32_t hoverTip(float x, float y, Surface* surface, bool enabled);
    void selectBarPage(std::int32_t page);
    std::int32_t targetNearest();
    std::int32_t nearestPartyMember();
    bool altAction(bool down);
    void debugToggle(const std::string& name);
    // 1 or 2, 0 when unknown.
    std::int32_t ownNation() const;
    // Sit or stand at the world combat clock; false when refused.
    bool toggleSit();

    // Publishes the base scale (0.7 on the PC, else 1), the shared UI scale
    // (the HUD scale preference / 100 x the base) and the screen size that
    // surfaces place themselves by.
    void applyUiScale(float hudScalePercent, std::int32_t screenWidth, std::int32_t screenHeight) const;

    // A copy of the HUD's combat state snapshot (null when none).
    static std::shared_ptr<const CombatState> combatState(const CombatHud& hud);

    const UiEnv& env() const { return env_; }

    std::int32_t touchSlop = 8;
    // While either is set, taps on the bottom bar are ignored.
    bool barLocked = false;
    bool inputBlocked = false;
    WorldShell* worldShell = nullptr;
    CombatHud* combatHud = nullptr;
    std::shared_ptr<SelectionState> selection = std::make_shared<SelectionState>();
    // Called when the chat line should take the keyboard; the shell installs it.
    std::function<void()> focusChat;
    GameUiPlatform* platform = nullptr;
    std::unique_ptr<LoadingScreen> loadingScreen;
    std::unique_ptr<WorldShell> ownedWorldShell;
    bool resumed = false;
    bool sessionUiDisposed = false;
    // The loading cover over the world while it warms up, and the warm-up's
    // step (>= 0 while it runs).
    Surface* loadingCover = nullptr;
    std::int32_t warmupIndex = -1;
    // The game menus page, while it exists.
    Surface* menusPage = nullptr;
    // The open panels and overlays, bottom first.
    std::vector<Surface*> panels;
    std::int64_t frames = 0;

    // The panels the PC input reaches; absent ones are null.
    Surface* playerMenu = nullptr;
    ChatPanel* chatPanel = nullptr;
    LumoraGameGuide* guide = nullptr;
    CrossExchangePanel* crossExchange = nullptr;
    LootHud* lootHud = nullptr;
    LumoraHotbarColumns* pcBar = nullptr;
    VitalShortcuts* vitalShortcuts = nullptr;
    Surface* f10Options = nullptr;
    std::int32_t viewportWidth = 0;
    std::int32_t viewportHeight = 0;
    std::string barStateText;
    std::function<void()> relayoutHud;
    // What the least forms answer until the panels behind them exist.
    bool busy = false;
    std::int32_t confirmations = 0;
    bool gmRun = false;
    bool vHoldActive = false;
    bool vHeld = false;
    std::int32_t postureValue = 1;
    bool battlePassOpen = false;
    bool letterOpen = false;
    std::int32_t barPage = 0;
    std::int32_t nation = 0;
    std::int32_t nearestTarget = -1;
    std::int32_t nearestMember = -1;
    std::set<std::int32_t> attackable;
    std::int32_t sourcePageOpened = -1;
    std::int32_t transientClosed = 0;
    bool sitting = false;

private:
    UiEnv env_;
};

}  // namespace qv::ui
