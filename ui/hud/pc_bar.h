#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/toolkit/rect.h"

// The PC pieces of the combat HUD that the shell's mouse and key handlers
// reach: the PC skill bar with its handles and columns, the loot box markers
// and the vital shortcuts strip. Least forms: the state those handlers read
// and change, and the operations they call. UI thread only.
namespace qv::ui {

// The PC skill bar's columns and rectangle (1024-wide design space).
class LumoraHotbarColumns {
public:
    static constexpr std::int32_t kMaxColumns = 8;
    // A handle of the bar: 1 move grip, 2 orientation switch, 3 first-column
    // lock switch, 4 add-column button.
    struct Handle {
        std::int32_t kind = 0;
        RectF rect;
    };

    // Lays the bar out again for its orientation and columns and stores the
    // bar's preferences (horizontal, columns, page, locks).
    void layoutPc();
    // The handle kind at a design-space point, 0 for none.
    std::int32_t handleAt(float x, float y) const;

    bool shown = false;
    bool horizontal = true;
    std::int32_t columns = 4;
    bool locks[kMaxColumns] = {};
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    std::vector<Handle> handles;
    std::int32_t layouts = 0;
    std::function<void()> storePreferences;
};

// The loot boxes drawn in the world and their markers.
struct LootHud {
    bool shown = false;
    bool markersActive = false;
    bool closed = false;
    std::int32_t windowWidth = 0;
    std::int32_t windowHeight = 0;
    // Groups of four: box id, x and y as fractions of the window, a fourth value.
    std::vector<double> markers;
    float clickX = 0;
    float clickY = 0;
    std::function<void(std::int32_t box, bool shift)> openContent;
};

// The strip of vital shortcuts (potions); its action callback takes a slot.
struct VitalShortcuts {
    std::function<void(std::int32_t slot)> action;
};

}  // namespace qv::ui
